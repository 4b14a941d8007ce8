/*
 * Lays out two panes whose widths the user cannot drag and turns a plain Tab in the left pane into
 * a jump to the right one. The event filter acts only on the widget at index 0, so the left pane
 * must be inserted first and then passed to WatchLeftPane.
 */
#include "shell/CGltSplitterWnd.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The bar swallows the mouse so the panes keep their widths.
class FixedHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

bool IsPlainTab(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier;
}

void FocusFirstIn(QWidget* pane)
{
    if (!pane)
        return;
    for (QWidget* w = pane; w; w = w->nextInFocusChain()) {
        // The focus chain runs through the whole window, so widgets outside the pane are stepped
        // over.
        const bool inside = w == pane || pane->isAncestorOf(w);
        if (inside && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(pane)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
        // The chain is circular: without this stop, a pane with no control that takes Tab would be
        // walked forever.
        if (w->nextInFocusChain() == pane)
            break;
    }
    pane->setFocus(Qt::TabFocusReason);
}

}  // namespace

CGltSplitterWnd::CGltSplitterWnd(QWidget* parent) : QSplitter(Qt::Horizontal, parent) { setChildrenCollapsible(false); }

void CGltSplitterWnd::WatchLeftPane(QWidget* left) { left->installEventFilter(this); }

void CGltSplitterWnd::FocusRightPane() { FocusFirstIn(widget(1)); }

void CGltSplitterWnd::FocusLeftPane() { FocusFirstIn(widget(0)); }

QSplitterHandle* CGltSplitterWnd::createHandle()
{
    auto* handle = new FixedHandle(orientation(), this);
    handle->setCursor(Qt::ArrowCursor);
    return handle;
}

bool CGltSplitterWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget(0) && IsPlainTab(event)) {
        FocusRightPane();
        // Consuming the key keeps the left pane from handling the same Tab.
        return true;
    }
    return QSplitter::eventFilter(watched, event);
}

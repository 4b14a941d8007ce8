#include "shell/CLeftView.h"

#include <QIcon>
#include <QMouseEvent>
#include <utility>

#include "shell/CGlt30FormView.h"

namespace {

constexpr int kKindRole = Qt::UserRole;

QIcon DeviceIcon() { return QIcon(QStringLiteral(":/shell/tree-device.xpm")); }

// Groups show a closed folder, and an open one while selected.
QIcon GroupIcon()
{
    QIcon icon(QStringLiteral(":/shell/tree-group.xpm"));
    icon.addFile(QStringLiteral(":/shell/tree-group-selected.xpm"), {}, QIcon::Selected);
    return icon;
}

QTreeWidgetItem* MakeItem(const QString& text, ViewKind kind, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kKindRole, static_cast<int>(kind));
    item->setIcon(0, icon);
    return item;
}

}  // namespace

CLeftView::CLeftView(RightView rightView, QWidget* parent) : QTreeWidget(parent), m_rightView(std::move(rightView))
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::currentItemChanged, this, &CLeftView::OnSelectionChanged);
}

void CLeftView::OnInitialUpdate(const QString& deviceName)
{
    QTreeWidgetItem* root = MakeItem(deviceName, ViewKind::Product, DeviceIcon());
    const QIcon group = GroupIcon();
    for (ViewKind kind : kChildViewKinds)
        root->addChild(MakeItem(ChildItemText(kind), kind, group));
    addTopLevelItem(root);
    root->setExpanded(true);
    // The frame opens on the product view: mark its item without switching.
    const QSignalBlocker quiet(this);
    setCurrentItem(root);
}

int CLeftView::FittingWidth() const
{
    constexpr int kMargin = 8;
    return sizeHintForColumn(0) + 2 * frameWidth() + kMargin;
}

QTreeWidgetItem* CLeftView::ItemOf(ViewKind kind) const
{
    QTreeWidgetItem* root = topLevelItem(0);
    if (!root || kind == ViewKind::Product)
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (KindOf(root->child(i)) == kind)
            return root->child(i);
    }
    return nullptr;
}

ViewKind CLeftView::KindOf(const QTreeWidgetItem* item)
{
    return static_cast<ViewKind>(item->data(0, kKindRole).toInt());
}

// A click while the right-hand view holds an out-of-range value is refused with
// a message, and the selection stays where it is.
void CLeftView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) && RightViewHasInputError()) {
        m_rightView()->ShowInputErrors(this);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// With an input error (the keyboard moved the highlight) the view stays.
void CLeftView::OnSelectionChanged(QTreeWidgetItem* current)
{
    if (!current || RightViewHasInputError())
        return;
    emit ViewChosen(KindOf(current));
}

bool CLeftView::RightViewHasInputError() const
{
    const CGlt30FormView* view = m_rightView();
    return view && view->HasInputError();
}

#include "shell/CProgressStatusBar.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QProgressBar>
#include <QToolTip>
#include <algorithm>
#include <optional>

#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"

namespace {

QLabel* MakePane(const QString& text)
{
    auto* pane = new QLabel(text);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setContentsMargins(2, 0, 2, 0);
    return pane;
}

}  // namespace

CProgressStatusBar::CProgressStatusBar(QWidget* parent) : QStatusBar(parent), m_progress(new QProgressBar(this))
{
    setSizeGripEnabled(true);
    QLabel* message = MakePane({});
    // Overrides the label's own minimum, so a long message is clipped instead of forcing the
    // window wider.
    message->setMinimumWidth(1);
    addWidget(message, 1);
    m_panes.append(message);
    // The key-state panes keep the width of their indicator text.
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        QLabel* pane = MakePane(QString::fromLatin1(indicator));
        pane->setEnabled(false);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->sizeHint().width() + 8);
        addPermanentWidget(pane);
        m_panes.append(pane);
    }
    for (QLabel* pane : m_panes)
        pane->installEventFilter(this);

    m_progress->setRange(0, kProgressMaximum);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setGeometry(QRect());
    m_progress->hide();
}

void CProgressStatusBar::PlaceProgress(int pane)
{
    // Set first, because FitProgressToPane reads it. A pane number out of range hides the bar and
    // leaves its geometry as it was.
    m_nPane = pane;
    FitProgressToPane();
    m_progress->setVisible(pane == kMessagePane);
    if (pane == kMessagePane)
        m_progress->raise();
}

void CProgressStatusBar::HideProgress()
{
    PlaceProgress(1);
    SetProgressText({});
}

void CProgressStatusBar::SetProgressPosition(int position)
{
    m_progress->setValue(std::clamp(position, 0, kProgressMaximum));
}

// The bar's format is its text: a % followed by p, v or m there would stand
// for the bar's own numbers, which no text of the table has.
void CProgressStatusBar::SetProgressText(const QString& text)
{
    m_progress->setFormat(text);
    m_progress->setTextVisible(!text.isEmpty());
}

void CProgressStatusBar::SetPaneText(int pane, const QString& text)
{
    if (pane >= 0 && pane < m_panes.size())
        m_panes[pane]->setText(text);
}

QString CProgressStatusBar::PaneText(int pane) const
{
    return pane >= 0 && pane < m_panes.size() ? m_panes[pane]->text() : QString();
}

bool CProgressStatusBar::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !m_toolTipSource)
        return QStatusBar::event(event);
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ToolTipText(), this);
    return true;
}

bool CProgressStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // The panes' own tips are the bar's.
    if (event->type() == QEvent::ToolTip && m_toolTipSource)
        return this->event(event);
    // The filter sits on every pane, but the bar has to follow just the one it covers; m_nPane is
    // -1 until the first placement.
    const bool geometry = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    if (geometry && m_nPane >= 0 && m_nPane < m_panes.size() && watched == m_panes[m_nPane])
        FitProgressToPane();
    return QStatusBar::eventFilter(watched, event);
}

void CProgressStatusBar::FitProgressToPane()
{
    if (m_nPane >= 0 && m_nPane < m_panes.size())
        m_progress->setGeometry(m_panes[m_nPane]->geometry());
}

// Shown over the message pane for a while, long enough to be read, not so long
// that the pane's own texts stay hidden; a command's prompt ends it sooner.
void CProgressStatusBar::NoteSlowAdapter(const std::string& device)
{
    constexpr int kShownMs = 60000;
    if (const std::optional<int> latency = m_slowAdapters.Take(device))
        showMessage(messagebox::Text(strings::SlowUsbAdapter).arg(*latency), kShownMs);
}

/*
 * Edits a table of time signals, each with an on/off switch and several sub-signals that have a
 * start and an end, through a single set of controls. Two tab bars choose the entry, and
 * m_timeSignal and m_subSignal remember which one the controls hold. On a change of tab the
 * handlers first refuse if an input is in error, then store the controls under the old indexes,
 * move the indexes and show the new entry. That order must be kept, because storing writes to
 * whatever entry the indexes name at that moment.
 */
#include "views/CTSFormView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "document/SettingOptions.h"
#include "resources/StringTable.h"
#include "shell/FieldAppearance.h"
#include "shell/MessageBoxes.h"
#include "views/ClockTimeText.h"
#include "views/ListField.h"
#include "views/MinimumWidthTabBar.h"

namespace {

// The value, not the position, of the list entry that switches a time signal on.
constexpr int kOn = 1;
constexpr int kTimeCharacters = 5;

// The sub-signal tab bar is never narrower than this, and its group box, 12 pixels
// wider on either side, never narrower than 441; wider panes widen both.
constexpr int kSubSignalTabsMinWidth = 418;
constexpr int kPaneMargin = 12;

QString TimeSignalCaption(std::size_t t) { return messagebox::Text(strings::TimeSignalCaption).arg(t + 1); }

void ShowTime(QLineEdit* edit, std::int32_t packed) { edit->setText(ClockTimeToText(packed)); }

}  // namespace

// Each element of m_ends pairs the document's weekday and time arrays for one end of the window,
// so showing and storing can treat start and end in one loop. The widgets of both ends are filled
// in later by CreateWindowEnd.
CTSFormView::CTSFormView(Cglt30_loaderDoc* document, QWidget* parent)
    : CGlt30FormView(document, parent), m_ends{{{&Cglt30_loaderDoc::tsStartWeekday, &Cglt30_loaderDoc::tsStartTime},
                                                {&Cglt30_loaderDoc::tsEndWeekday, &Cglt30_loaderDoc::tsEndTime}}}
{
    m_timeSignalTabs = new QTabBar(this);
    m_timeSignalTabs->setObjectName("timeSignalTabs");
    m_timeSignalTabs->setExpanding(false);
    // Tabs count from 1 and are padded to two digits: index 0 becomes 01 and index 9 becomes 10.
    for (std::size_t t = 0; t < Cglt30_loaderDoc::kTimeSignals; ++t)
        m_timeSignalTabs->addTab(messagebox::Text(strings::TimeSignalTab).arg(t + 1, 2, 10, QChar(u'0')));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_timeSignalTabs);
    layout->addWidget(CreateTimeSignalPage());
    layout->addStretch();

    // Connected only now because the page creates two of the senders, and because adding the first
    // tab to a bar already emits currentChanged, which would run the handlers on a half-built
    // view.
    connect(m_timeSignalTabs, &QTabBar::currentChanged, this, &CTSFormView::OnTimeSignalTabChanged);
    connect(m_subSignalTabs, &QTabBar::currentChanged, this, &CTSFormView::OnSubSignalTabChanged);
    connect(m_enable, &QComboBox::currentIndexChanged, this, &CTSFormView::UpdateSubSignalEnabling);
}

// Stores the entry on display, which no change of tab has stored yet. The child controls still
// exist at this point.
CTSFormView::~CTSFormView() { StoreToDocument(); }

// The page under the time-signal tabs: its on/off switch and its sub-signals.
QWidget* CTSFormView::CreateTimeSignalPage()
{
    auto* page = new QFrame(this);
    page->setFrameShape(QFrame::StyledPanel);

    m_enableLabel = new QLabel(page);
    m_enableLabel->setObjectName("enableLabel");
    m_enable = new QComboBox(page);
    m_enable->setObjectName("enable");
    FillOptions(m_enable, options::kTimeSignalSwitches);
    BindListCaption(m_enable, m_enableLabel);
    auto* enableRow = new QHBoxLayout;
    enableRow->addWidget(m_enableLabel);
    enableRow->addWidget(m_enable);
    enableRow->addStretch();

    m_subSignalBox = new QGroupBox(messagebox::Text(strings::SubSignalGroup), page);
    m_subSignalBox->setObjectName("subSignalBox");
    m_subSignalTabs = new MinimumWidthTabBar(kSubSignalTabsMinWidth, m_subSignalBox);
    m_subSignalTabs->setObjectName("subSignalTabs");
    // Sub-signals are lettered from A, so index 1 is B.
    for (std::size_t s = 0; s < Cglt30_loaderDoc::kSubSignals; ++s)
        m_subSignalTabs->addTab(QChar(static_cast<char16_t>(u'A' + s)));

    auto* windowRow = new QHBoxLayout;
    // The call also puts the new list and edit into m_ends, which the showing and storing code
    // relies on. The group box must exist before it, as it becomes the parent.
    windowRow->addWidget(CreateWindowEnd(m_ends[0], messagebox::Text(strings::WindowStartGroup),
                                         QStringLiteral("start"), kStartTimeError));
    windowRow->addWidget(new QLabel(messagebox::Text(strings::WindowArrow), m_subSignalBox));
    windowRow->addWidget(
        CreateWindowEnd(m_ends[1], messagebox::Text(strings::WindowEndGroup), QStringLiteral("end"), kEndTimeError));
    windowRow->addStretch();

    auto* subSignalColumn = new QVBoxLayout(m_subSignalBox);
    subSignalColumn->setContentsMargins(kPaneMargin, kPaneMargin, kPaneMargin, kPaneMargin);
    subSignalColumn->addWidget(m_subSignalTabs);
    subSignalColumn->addLayout(windowRow);

    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(kPaneMargin, kPaneMargin, kPaneMargin, kPaneMargin);
    pageColumn->addLayout(enableRow);
    pageColumn->addWidget(m_subSignalBox);
    return page;
}

// Builds one end of the window and records its widgets in the given element. The name is a prefix
// for the object names, so "start" yields startWeekday and startTime. Each end has its own error
// bit, so a fault in one is kept apart from the other.
QGroupBox* CTSFormView::CreateWindowEnd(WindowEnd& end, const QString& title, const QString& name,
                                        std::uint32_t errorBit)
{
    auto* box = new QGroupBox(title, m_subSignalBox);
    auto* weekdayLabel = new QLabel(messagebox::Text(strings::WeekdayLabel), box);
    weekdayLabel->setObjectName(name + "WeekdayLabel");
    end.weekday = new QComboBox(box);
    end.weekday->setObjectName(name + "Weekday");
    FillOptions(end.weekday, options::kWeekdays);
    BindListCaption(end.weekday, weekdayLabel);

    auto* timeLabel = new QLabel(messagebox::Text(strings::WindowTimeLabel), box);
    timeLabel->setObjectName(name + "TimeLabel");
    end.time = new QLineEdit(box);
    end.time->setObjectName(name + "Time");
    end.time->setAlignment(Qt::AlignCenter);
    LimitTyping(end.time, kTimeCharacters);
    FitFieldToDigits(end.time, kTimeCharacters);
    BindCheck({end.time, timeLabel, errorBit, box}, ClockTimeRange, ClockTimeWithin);

    auto* grid = new QGridLayout(box);
    grid->addWidget(weekdayLabel, 0, 0);
    grid->addWidget(end.weekday, 0, 1, Qt::AlignLeft);
    grid->addWidget(timeLabel, 1, 0);
    grid->addWidget(end.time, 1, 1, Qt::AlignLeft);
    return box;
}

// Goes back to the first sub-signal of the first time signal whatever was shown before.
void CTSFormView::ShowFromDocument()
{
    m_timeSignal = 0;
    m_subSignal = 0;
    for (QTabBar* tabs : {m_timeSignalTabs, m_subSignalTabs}) {
        // Without the blocker the tab handlers would run and could store the old contents of the
        // controls into entry 0 of the document that is about to be shown.
        const QSignalBlocker blocker(tabs);
        tabs->setCurrentIndex(0);
    }
    ShowTimeSignal();
    ShowSubSignal();
}

void CTSFormView::StoreToDocument()
{
    StoreTimeSignal();
    StoreSubSignal();
}

// Must run before ShowSubSignal, which reads the switch set here to enable or disable the window's
// controls.
void CTSFormView::ShowTimeSignal()
{
    m_enableLabel->setText(TimeSignalCaption(m_timeSignal));
    ShowListValue(m_enable, GetDocument()->tsEnable[m_timeSignal]);
}

void CTSFormView::ShowSubSignal()
{
    // Called directly, since the list sends no signal when the next time signal has the same
    // switch position as the last.
    UpdateSubSignalEnabling();
    Cglt30_loaderDoc* doc = GetDocument();
    for (const WindowEnd& end : m_ends) {
        // The member pointer selects the array and the indexes the entry: with time signal 2 and
        // sub-signal 1, the start comes from tsStartWeekday[2][1], sub-signal B of the third time
        // signal.
        ShowListValue(end.weekday, (doc->*end.weekdays)[m_timeSignal][m_subSignal]);
        ShowTime(end.time, (doc->*end.times)[m_timeSignal][m_subSignal]);
    }
    RunChecks();
}

void CTSFormView::StoreTimeSignal() { StoreListValue(m_enable, GetDocument()->tsEnable[m_timeSignal]); }

// A time that is not H:MM or HH:MM leaves the document's value as it is.
void CTSFormView::StoreSubSignal()
{
    Cglt30_loaderDoc* doc = GetDocument();
    // Storing does not depend on the switch, so the window of a time signal that is off is kept
    // too. Weekday and time are handled separately: an unreadable time does not hold back the
    // weekday.
    for (const WindowEnd& end : m_ends) {
        StoreListValue(end.weekday, (doc->*end.weekdays)[m_timeSignal][m_subSignal]);
        if (const std::optional<std::int32_t> packed = ClockTimeFromText(end.time->text()))
            (doc->*end.times)[m_timeSignal][m_subSignal] = *packed;
    }
}

// A sub-signal can be edited only while its time signal shows "o n"; an on/off
// value outside the list counts as off until the user picks one.
void CTSFormView::UpdateSubSignalEnabling()
{
    const bool on = m_enable->currentIndex() >= 0 && m_enable->currentData().toInt() == kOn;
    // Only the weekday and time controls are disabled; the sub-signal tabs still work, so the
    // windows of a switched-off time signal can be looked through.
    for (const WindowEnd& end : m_ends) {
        end.weekday->setEnabled(on);
        end.time->setEnabled(on);
    }
}

// Going from time signal 0, sub-signal 2 to time signal 3 stores into [0][2] and then shows
// [3][0]. A negative index means that the bar has no current tab.
void CTSFormView::OnTimeSignalTabChanged(int index)
{
    if (index < 0 || RefuseLeavingPage(m_timeSignalTabs, m_timeSignal))
        return;
    StoreToDocument();
    m_timeSignal = static_cast<std::size_t>(index);
    m_subSignal = 0;
    {
        // m_timeSignal already names the new time signal here, so an unblocked signal would let
        // OnSubSignalTabChanged store the old window into the new entry.
        const QSignalBlocker blocker(m_subSignalTabs);
        m_subSignalTabs->setCurrentIndex(0);
    }
    ShowTimeSignal();
    ShowSubSignal();
}

// Stores the window alone, since the on/off switch belongs to the time signal, which stays the
// same.
void CTSFormView::OnSubSignalTabChanged(int index)
{
    if (index < 0 || RefuseLeavingPage(m_subSignalTabs, m_subSignal))
        return;
    StoreSubSignal();
    m_subSignal = static_cast<std::size_t>(index);
    ShowSubSignal();
}

// The bar has already moved when its signal arrives, so refusing means setting it back to the
// index still shown. This is done with signals blocked, or the handler would be entered again, and
// before the errors are reported, so that the tab matches the faulty fields.
bool CTSFormView::RefuseLeavingPage(QTabBar* tabs, std::size_t shownIndex)
{
    if (!HasInputError())
        return false;
    {
        const QSignalBlocker blocker(tabs);
        tabs->setCurrentIndex(static_cast<int>(shownIndex));
    }
    ShowInputErrors(this);
    return true;
}

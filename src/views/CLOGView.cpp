#include "views/CLOGView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <array>
#include <iterator>
#include <optional>
#include <span>

#include "document/AllowedValues.h"
#include "document/Cglt30_loaderDoc.h"
#include "operations/SettingLabel.h"
#include "resources/StringTable.h"
#include "shell/FieldAppearance.h"
#include "shell/MessageBoxes.h"
#include "views/ClockTimeText.h"
#include "views/ListField.h"
#include "views/TextInteger.h"

namespace {

using Doc = Cglt30_loaderDoc;
using Parameter = std::int32_t Doc::*;

struct LogList {
    const char* name;  // the parameter's key
    Parameter parameter;
    OptionList options;
};

const LogList kLists[] = {
    {"loggingEnd", &Doc::loggingEnd, options::kLoggingEnds},
    {"logKind", &Doc::logKind, options::kLogKinds},
    {"logTrigger", &Doc::logTrigger, options::kLogTriggers},
    {"logInterval", &Doc::logInterval, options::kLogIntervals},
};
enum ListIndex : std::size_t { kEndList, kKindList, kTriggerList, kIntervalList };

// The start or the end of logging.
struct DateTimeBlock {
    const char* name;
    strings::Id caption;
    Parameter year;
    Parameter date;  // month x 256 + day
    Parameter time;  // hour x 256 + minute
    // Error bits of the year, month, day and time.
    std::array<std::uint32_t, 4> bits;
};

const DateTimeBlock kBlocks[] = {
    {"start",
     strings::LogStartLabel,
     &Doc::logStartYear,
     &Doc::logStartDate,
     &Doc::logStartTime,
     {CLOGView::kStartYearError, CLOGView::kStartMonthError, CLOGView::kStartDayError, CLOGView::kStartTimeError}},
    {"end",
     strings::LogEndLabel,
     &Doc::logEndYear,
     &Doc::logEndDate,
     &Doc::logEndTime,
     {CLOGView::kEndYearError, CLOGView::kEndMonthError, CLOGView::kEndDayError, CLOGView::kEndTimeError}},
};
enum BlockIndex : std::size_t { kStartBlock, kEndBlock };

// The year, month, day and time edits of a block, each with its caption: the
// unit after the date fields, the label before the time. Typing stops at
// `characters`.
struct DateTimeField {
    const char* name;
    int characters;
    strings::Id caption;
    bool captionFirst;
};
constexpr DateTimeField kDateTimeFields[] = {{"Year", 4, strings::YearUnit, false},
                                             {"Month", 2, strings::MonthUnit, false},
                                             {"Day", 2, strings::DayUnit, false},
                                             {"Time", 5, strings::LogTimeLabel, true}};

using limits::kLog4Capacity;
using limits::kMaxYear;
using limits::kMinCapacity;
using limits::kMinYear;
using limits::kOtherCapacity;
constexpr int kMinMonth = 1;
constexpr int kMaxMonth = 12;
constexpr int kMinDay = 1;
constexpr int kMonthShift = 8;
constexpr std::int32_t kDayMask = 0xFF;

constexpr int kCapacityDigits = 5;

// Which date and time edits each trigger (DI, TIME, E_LES) lets the user change.
struct TriggerRule {
    bool startEditable;
    bool endEditable;
};
constexpr TriggerRule kTriggerRules[] = {{false, false}, {true, true}, {true, false}};
// A trigger the list does not know (a damaged file) locks nothing, so that any
// date can still be corrected while a trigger is being chosen.
constexpr TriggerRule kUnknownTriggerRule = {true, true};

// Grid columns: caption, then year, unit, month, unit, day, unit, time caption,
// time; the lists and the capacity edit start in the year's column.
constexpr int kFieldColumn = 1;
constexpr int kFieldSpan = 8;

QLabel* AddLabel(const QString& text, QWidget* box, QGridLayout* grid, int row, int column)
{
    auto* label = new QLabel(text, box);
    grid->addWidget(label, row, column);
    return label;
}

QLabel* AddLabel(strings::Id text, QWidget* box, QGridLayout* grid, int row, int column)
{
    return AddLabel(messagebox::Text(text), box, grid, row, column);
}

// The caption of the parameter `key`.
QLabel* AddCaption(const char* key, QWidget* box, QGridLayout* grid, int row)
{
    return AddLabel(QString::fromStdString(SettingLabel(key)), box, grid, row, 0);
}

// Centred; typing stops at `characters`, but a longer value from a file or a
// meter is shown whole (and marked) instead of cut.
QLineEdit* AddDateTimeEdit(const QString& name, int characters, QWidget* box, QGridLayout* grid, int row, int column)
{
    auto* edit = new QLineEdit(box);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignCenter);
    LimitTyping(edit, characters);
    FitFieldToDigits(edit, characters);
    grid->addWidget(edit, row, column);
    return edit;
}

}  // namespace

CLOGView::CLOGView(Cglt30_loaderDoc* document, QWidget* parent) : CGlt30FormView(document, parent)
{
    auto* box = new QGroupBox(messagebox::Text(strings::LogGroup), this);
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (std::size_t list = 0; list < m_lists.size(); ++list)
        AddListRow(list, grid, row++);
    AddCapacityRow(grid, row++);
    for (std::size_t block = 0; block < m_dateTimes.size(); ++block)
        AddDateTimeRow(block, grid, row++);
    grid->setColumnStretch(kFieldColumn + kFieldSpan, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addStretch();

    connect(m_lists[kTriggerList], &QComboBox::currentIndexChanged, this, &CLOGView::ApplyTriggerRule);
    // Only the user's choice resets the capacity; showing the document does not.
    connect(m_lists[kKindList], &QComboBox::activated, this, &CLOGView::OnKindChosen);
}

CLOGView::~CLOGView() { StoreToDocument(); }

void CLOGView::AddListRow(std::size_t list, QGridLayout* grid, int row)
{
    const LogList& entry = kLists[list];
    QWidget* box = grid->parentWidget();
    const QString name = QString::fromUtf8(entry.name);
    QLabel* caption = AddCaption(entry.name, box, grid, row);
    caption->setObjectName(name + "Caption");
    auto* combo = new QComboBox(box);
    combo->setObjectName(name);
    FillOptions(combo, entry.options);
    grid->addWidget(combo, row, kFieldColumn, 1, kFieldSpan, Qt::AlignLeft);
    BindListCaption(combo, caption);
    m_lists[list] = combo;
}

void CLOGView::AddCapacityRow(QGridLayout* grid, int row)
{
    QWidget* box = grid->parentWidget();
    QLabel* caption = AddCaption("logCapacityWarning", box, grid, row);
    caption->setObjectName(QStringLiteral("capacityCaption"));
    m_capacity = new QLineEdit(box);
    m_capacity->setObjectName(QStringLiteral("capacity"));
    m_capacity->setAlignment(Qt::AlignRight);
    // Digits only; the blanks of the "%4d" display may stay in front.
    m_capacity->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(" *[0-9]*")), m_capacity));
    FitFieldToDigits(m_capacity, kCapacityDigits);
    grid->addWidget(m_capacity, row, kFieldColumn, 1, kFieldSpan, Qt::AlignLeft);
    BindCheck(
        {m_capacity, caption, kCapacityError},
        [this] {
            return FieldRange{kMinCapacity, CapacityLimit()};
        },
        [](const QString& text, const FieldRange& range) {
            const int value = AtoiValue(text);
            return value >= range.low && value <= range.high;
        });
}

void CLOGView::AddDateTimeRow(std::size_t block, QGridLayout* grid, int row)
{
    QWidget* box = grid->parentWidget();
    const QString name = QString::fromUtf8(kBlocks[block].name);
    const QLabel* blockCaption = AddLabel(kBlocks[block].caption, box, grid, row, 0);
    std::array<QLineEdit*, 4> edits{};
    std::array<QLabel*, 4> captions{};
    int column = kFieldColumn;
    for (std::size_t i = 0; i < std::size(kDateTimeFields); ++i) {
        const DateTimeField& field = kDateTimeFields[i];
        if (field.captionFirst)
            captions[i] = AddLabel(field.caption, box, grid, row, column++);
        edits[i] = AddDateTimeEdit(name + field.name, field.characters, box, grid, row, column++);
        if (!field.captionFirst)
            captions[i] = AddLabel(field.caption, box, grid, row, column++);
        captions[i]->setObjectName(name + field.name + "Caption");
    }
    m_dateTimes[block] = {edits[0], edits[1], edits[2], edits[3]};
    BindDateTimeChecks(block, blockCaption, captions);
}

// The captions are units and times, alike in both blocks: the block's caption tells them apart.
void CLOGView::BindDateTimeChecks(std::size_t block, const QLabel* blockCaption, const std::array<QLabel*, 4>& captions)
{
    const DateTimeEdits edits = m_dateTimes[block];
    const auto fixed = [](FieldRange range) { return RangeOf([range] { return range; }); };
    const RangeOf ranges[] = {
        fixed({kMinYear, kMaxYear}),
        fixed({kMinMonth, kMaxMonth}),
        [edits] {
            return FieldRange{kMinDay, Doc::DaysInMonth(AtoiValue(edits.year->text()), AtoiValue(edits.month->text()))};
        },
        ClockTimeRange,
    };
    const TextCheck checks[] = {{}, {}, {}, ClockTimeWithin};
    const std::array<QLineEdit*, 4> fields = edits.All();
    for (std::size_t i = 0; i < fields.size(); ++i)
        BindCheck({fields[i], captions[i], kBlocks[block].bits[i], blockCaption}, ranges[i], checks[i]);
    // The day's limit follows the year and the month: a day that no longer
    // exists is marked at once instead of reaching the meter.
    connect(edits.year, &QLineEdit::textChanged, this, &CLOGView::RunChecks);
    connect(edits.month, &QLineEdit::textChanged, this, &CLOGView::RunChecks);
}

void CLOGView::ShowFromDocument()
{
    const Doc& doc = *GetDocument();
    for (std::size_t list = 0; list < m_lists.size(); ++list)
        ShowListValue(m_lists[list], doc.*kLists[list].parameter);
    m_capacity->setText(QString::asprintf("%4d", doc.logCapacityWarning));
    for (std::size_t block = 0; block < m_dateTimes.size(); ++block)
        ShowDateTime(block);
    ApplyTriggerRule();
    RunChecks();
}

void CLOGView::ShowDateTime(std::size_t block)
{
    const DateTimeBlock& fields = kBlocks[block];
    const DateTimeEdits& edits = m_dateTimes[block];
    const Doc& doc = *GetDocument();
    const std::int32_t date = doc.*fields.date;
    edits.year->setText(QString::asprintf("%4d", doc.*fields.year));
    edits.month->setText(QString::asprintf("%02d", date >> kMonthShift));
    edits.day->setText(QString::asprintf("%02d", date & kDayMask));
    edits.time->setText(ClockTimeToText(doc.*fields.time));
}

void CLOGView::StoreToDocument()
{
    Doc& doc = *GetDocument();
    for (std::size_t list = 0; list < m_lists.size(); ++list)
        StoreListValue(m_lists[list], doc.*kLists[list].parameter);
    doc.logCapacityWarning = AtoiValue(m_capacity->text());
    for (std::size_t block = 0; block < m_dateTimes.size(); ++block)
        StoreDateTime(block);
}

void CLOGView::StoreDateTime(std::size_t block)
{
    const DateTimeBlock& fields = kBlocks[block];
    const DateTimeEdits& edits = m_dateTimes[block];
    Doc& doc = *GetDocument();
    doc.*fields.year = AtoiValue(edits.year->text());
    // Wide arithmetic: a damaged month shown whole packs back to the value it came from.
    const std::int64_t date =
        std::int64_t{AtoiValue(edits.month->text())} * (kDayMask + 1) + AtoiValue(edits.day->text());
    doc.*fields.date = static_cast<std::int32_t>(date);
    // A text that is not a time is marked; the document keeps its time then.
    if (const std::optional<std::int32_t> time = ClockTimeFromText(edits.time->text()))
        doc.*fields.time = *time;
}

void CLOGView::ApplyTriggerRule()
{
    const QComboBox* trigger = m_lists[kTriggerList];
    const TriggerRule rule = trigger->currentIndex() < 0
        ? kUnknownTriggerRule
        : kTriggerRules[static_cast<std::size_t>(trigger->currentIndex())];
    for (QLineEdit* edit : m_dateTimes[kStartBlock].All())
        edit->setEnabled(rule.startEditable);
    for (QLineEdit* edit : m_dateTimes[kEndBlock].All())
        edit->setEnabled(rule.endEditable);
}

void CLOGView::OnKindChosen()
{
    m_capacity->setText(QString::number(CapacityLimit()));
    RunChecks();
}

int CLOGView::CapacityLimit() const
{
    return m_lists[kKindList]->currentData().toInt() == options::kLog4 ? kLog4Capacity : kOtherCapacity;
}

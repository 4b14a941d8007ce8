#include "views/CInitialView.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "document/AllowedValues.h"
#include "document/Cglt30_loaderDoc.h"
#include "operations/SettingLabel.h"
#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"
#include "views/ListField.h"
#include "views/RawValueEdit.h"

namespace {

// A settings file holds no moving average: until a Read or the user's pick the
// document does not know it, and a Write leaves the meter's. The list shows that as an item of its own.
constexpr std::int32_t kMovingAverageNotKnown = -1;

// Only the 5 A range has a scaling of its own; the others follow the range table.
constexpr int kOwnScalingRangeIndex = 0;

// The scaling is counted in the document's decimal point.
constexpr std::int16_t kScalingDecimals = 99;
constexpr int kScalingLength = 8;
using limits::kScaleHighMax;
using limits::kScaleLowMax;
// The high value lies at least this many counts above the low one, and while
// the low value is typed at most kMaxScaleSpan above it.
using limits::kMinScaleSpan;
constexpr std::int32_t kMaxScaleSpan = 10000;

constexpr std::int16_t kLimiterDecimals = 2;
using limits::kLimiterMax;
using limits::kLimiterMin;

constexpr std::int16_t kAngleDecimals = 1;
using limits::kAngleLimit;
constexpr int kNumberLength = 5;

struct AnglePhase {
    const char* key;
    const char* name;
    std::int32_t leastWiring;  // the wiring system from which the phase has an angle
};

constexpr AnglePhase kAnglePhases[] = {
    {"pfCorrectionAngle[0]", "angleR", std::numeric_limits<std::int32_t>::min()},
    {"pfCorrectionAngle[1]", "angleS", 2},
    {"pfCorrectionAngle[2]", "angleT", 3},
};

std::int32_t SaturatingAdd(std::int32_t value, std::int32_t addend)
{
    const std::int64_t sum = std::int64_t{value} + addend;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The caption of the parameter `key`.
QLabel* NewCaption(const char* key, const QWidget* field, QWidget* parent)
{
    auto* caption = new QLabel(QString::fromStdString(SettingLabel(key)), parent);
    caption->setObjectName(field->objectName() + QStringLiteral("Label"));
    return caption;
}

// A caption and its field in the next row of a two-column grid.
void AddRow(QGridLayout* grid, QWidget* caption, QWidget* field)
{
    const int row = grid->rowCount();
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1, Qt::AlignLeft);
}

// A list of the parameter `key`, named after it, with its caption, which is
// red while the list shows no item.
QComboBox* AddListRow(QGridLayout* grid, const char* key, OptionList items)
{
    QWidget* box = grid->parentWidget();
    auto* list = new QComboBox(box);
    list->setObjectName(QString::fromLatin1(key));
    FillOptions(list, items);
    QLabel* label = NewCaption(key, list, box);
    AddRow(grid, label, list);
    BindListCaption(list, label);
    return list;
}

// A number edit of the parameter `key` with its caption, which its check colours.
RawValueEdit* AddEditRow(QGridLayout* grid, const char* key, const char* name, int length, QLabel*& label)
{
    QWidget* box = grid->parentWidget();
    auto* edit = new RawValueEdit(length, box);
    edit->setObjectName(QString::fromLatin1(name));
    label = NewCaption(key, edit, box);
    AddRow(grid, label, edit);
    return edit;
}

// The widest caption of a grid's first column; fields span from the second.
int CaptionColumnWidth(const QGridLayout* grid)
{
    int width = 0;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        if (column == 0 && columnSpan == 1)
            width = std::max(width, grid->itemAt(i)->sizeHint().width());
    }
    return width;
}

// Widens the caption column of the outer grid and of the boxes inside it so
// that every field starts at the same distance from the outer box's edge.
void AlignFieldColumns(QGridLayout* outer, std::initializer_list<const QWidget*> innerBoxes)
{
    const auto gridOf = [](const QWidget* box) { return qobject_cast<QGridLayout*>(box->layout()); };
    const auto inset = [](const QWidget* box) {
        return box->contentsMargins().left() + box->layout()->contentsMargins().left();
    };
    int width = CaptionColumnWidth(outer);
    for (const QWidget* box : innerBoxes)
        width = std::max(width, CaptionColumnWidth(gridOf(box)) + inset(box));
    outer->setColumnMinimumWidth(0, width);
    for (const QWidget* box : innerBoxes)
        gridOf(box)->setColumnMinimumWidth(0, width - inset(box));
}

std::int32_t ShownMovingAverage(const Cglt30_loaderDoc& doc)
{
    return doc.movingAverageSource == ValueSource::NotKnown ? kMovingAverageNotKnown : doc.movingAverage;
}

// A pick other than what the meter gave is the user's; "不明" leaves the meter's value alone.
void StoreMovingAverage(const QComboBox* list, Cglt30_loaderDoc& doc)
{
    if (list->currentIndex() < 0)
        return;
    const std::int32_t picked = list->currentData().toInt();
    if (picked == kMovingAverageNotKnown) {
        doc.movingAverageSource = ValueSource::NotKnown;
        return;
    }
    if (picked == doc.movingAverage && doc.movingAverageSource == ValueSource::Meter)
        return;
    doc.movingAverage = picked;
    doc.movingAverageSource = ValueSource::User;
}

QGridLayout* NewFieldGrid(QWidget* box)
{
    auto* grid = new QGridLayout(box);
    grid->setColumnStretch(2, 1);
    return grid;
}

}  // namespace

CInitialView::CInitialView(Cglt30_loaderDoc* document, QWidget* parent) : CGlt30FormView(document, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateInputBox());
    layout->addStretch();
    BindChecks();
    // Leaving a scaling edit takes the pair into the document.
    m_scaleLow->installEventFilter(this);
    m_scaleHigh->installEventFilter(this);
}

CInitialView::~CInitialView() { StoreToDocument(); }

QWidget* CInitialView::CreateInputBox()
{
    auto* box = new QGroupBox(messagebox::Text(strings::InputSettingsGroup), this);
    QGridLayout* grid = NewFieldGrid(box);
    m_currentRange = AddListRow(grid, "currentRange", options::kCurrentRanges);
    m_voltageRange = AddListRow(grid, "voltageRange", options::kVoltageRanges);
    m_scaleLow = AddEditRow(grid, "currentScaleLow", "currentScaleLow", kScalingLength, m_scaleLowLabel);
    m_scaleHigh = AddEditRow(grid, "currentScaleHigh", "currentScaleHigh", kScalingLength, m_scaleHighLabel);
    m_decimalPoint = AddListRow(grid, "decimalPoint", options::kDecimalPoints);
    QWidget* keyLockBox = CreateKeyLockBox(box);
    grid->addWidget(keyLockBox, grid->rowCount(), 0, 1, 2);
    m_movingAverage = AddListRow(grid, "movingAverage", options::kMovingAverages);
    m_movingAverage->addItem(messagebox::Text(strings::MovingAverageNotKnown), kMovingAverageNotKnown);
    m_limiter = AddEditRow(grid, "lightLoadLimiter", "lightLoadLimiter", kNumberLength, m_limiterLabel);
    QWidget* angleBox = CreateAngleBox(box);
    grid->addWidget(angleBox, grid->rowCount(), 0, 1, 2);
    AlignFieldColumns(grid, {keyLockBox, angleBox});

    connect(m_currentRange, &QComboBox::activated, this, &CInitialView::OnCurrentRangePicked);
    connect(m_decimalPoint, &QComboBox::activated, this, &CInitialView::OnDecimalPointPicked);
    return box;
}

QWidget* CInitialView::CreateKeyLockBox(QWidget* parent)
{
    auto* box = new QGroupBox(messagebox::Text(strings::KeyLockGroup), parent);
    m_keyLock = AddListRow(NewFieldGrid(box), "keyLock", options::kKeyLocks);
    return box;
}

QWidget* CInitialView::CreateAngleBox(QWidget* parent)
{
    auto* box = new QGroupBox(messagebox::Text(strings::AngleGroup), parent);
    QGridLayout* grid = NewFieldGrid(box);
    for (std::size_t k = 0; k < m_angles.size(); ++k)
        m_angles[k] = AddEditRow(grid, kAnglePhases[k].key, kAnglePhases[k].name, kNumberLength, m_angleLabels[k]);
    return box;
}

void CInitialView::BindChecks()
{
    const Cglt30_loaderDoc& doc = *GetDocument();
    BindCheck({m_scaleLow, m_scaleLowLabel, kScaleLowError}, {0, kScaleLowMax, kScalingDecimals},
              m_scaleLow->RangeCheck(doc));
    // Runs after the low value's own check, which it depends on.
    connect(m_scaleLow, &QLineEdit::textChanged, this, &CInitialView::OnScaleLowEdited);
    BindCheck(
        {m_scaleHigh, m_scaleHighLabel, kScaleHighError},
        [this] {
            return FieldRange{LeastScaleHigh(), kScaleHighMax, kScalingDecimals};
        },
        m_scaleHigh->RangeCheck(doc));
    BindCheck({m_limiter, m_limiterLabel, kLimiterError}, {kLimiterMin, kLimiterMax, kLimiterDecimals},
              m_limiter->RangeCheck(doc));
    for (std::size_t k = 0; k < m_angles.size(); ++k) {
        BindCheck({m_angles[k], m_angleLabels[k], kAngleErrors[k]}, {-kAngleLimit, kAngleLimit, kAngleDecimals},
                  m_angles[k]->RangeCheck(doc));
    }
}

std::int32_t CInitialView::LeastScaleHigh() const
{
    return SaturatingAdd(m_scaleLow->Raw(*GetDocument(), kScalingDecimals), kMinScaleSpan);
}

void CInitialView::ShowFromDocument()
{
    const Cglt30_loaderDoc& doc = *GetDocument();
    ShowListValue(m_currentRange, doc.currentRange);
    ShowScaling();
    ShowListValue(m_voltageRange, doc.voltageRange);
    ShowListValue(m_keyLock, doc.keyLock);
    ShowListValue(m_movingAverage, ShownMovingAverage(doc));
    m_limiter->ShowRaw(doc, doc.lightLoadLimiter, kLimiterDecimals);
    ShowAngles();
    RunChecks();
}

void CInitialView::StoreToDocument()
{
    Cglt30_loaderDoc& doc = *GetDocument();
    StoreListValue(m_currentRange, doc.currentRange);
    // Converted before the decimal point is taken over: the texts show the document's count.
    doc.currentScaleLow = m_scaleLow->Raw(doc, kScalingDecimals);
    doc.currentScaleHigh = m_scaleHigh->Raw(doc, kScalingDecimals);
    StoreListValue(m_decimalPoint, doc.decimalPoint);
    StoreListValue(m_voltageRange, doc.voltageRange);
    StoreListValue(m_keyLock, doc.keyLock);
    StoreMovingAverage(m_movingAverage, doc);
    doc.lightLoadLimiter = m_limiter->Raw(doc, kLimiterDecimals);
    for (std::size_t k = 0; k < m_angles.size(); ++k)
        doc.pfCorrectionAngle[k] = m_angles[k]->Raw(doc, kAngleDecimals);
}

bool CInitialView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // A context menu or the menu bar takes the focus only for a moment.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason) {
            if (watched == m_scaleLow)
                OnScaleLowLeft();
            else if (watched == m_scaleHigh)
                OnScaleHighLeft();
        }
    }
    return CGlt30FormView::eventFilter(watched, event);
}

void CInitialView::ShowScaling()
{
    const Cglt30_loaderDoc& doc = *GetDocument();
    m_scaleLow->ShowRaw(doc, doc.currentScaleLow, kScalingDecimals);
    m_scaleHigh->ShowRaw(doc, doc.currentScaleHigh, kScalingDecimals);
    ShowListValue(m_decimalPoint, doc.decimalPoint);
    const bool ownScaling = m_currentRange->currentIndex() == kOwnScalingRangeIndex;
    for (QWidget* field :
         {static_cast<QWidget*>(m_scaleLow), static_cast<QWidget*>(m_scaleHigh), static_cast<QWidget*>(m_decimalPoint)})
        field->setEnabled(ownScaling);
}

void CInitialView::ShowAngles()
{
    const Cglt30_loaderDoc& doc = *GetDocument();
    for (std::size_t k = 0; k < m_angles.size(); ++k) {
        m_angles[k]->ShowRaw(doc, doc.pfCorrectionAngle[k], kAngleDecimals);
        m_angles[k]->setEnabled(doc.wiringSystem >= kAnglePhases[k].leastWiring);
    }
}

void CInitialView::OnCurrentRangePicked(int index)
{
    Cglt30_loaderDoc& doc = *GetDocument();
    const std::int32_t range = m_currentRange->itemData(index).toInt();
    if (range == doc.currentRange)
        return;
    doc.currentRange = range;
    doc.OnCurrentRangeChanged();
    // Only what the range decides is shown again; other entries not yet stored stay.
    ShowScaling();
    ShowAngles();
    RunChecks();
}

void CInitialView::OnDecimalPointPicked(int index)
{
    Cglt30_loaderDoc& doc = *GetDocument();
    const std::int32_t decimals = m_decimalPoint->itemData(index).toInt();
    if (decimals == doc.decimalPoint)
        return;
    // The point moves, the raw values stay: the texts are read with the old count.
    if ((m_errorFlags & kScaleLowError) == 0)
        doc.currentScaleLow = m_scaleLow->Raw(doc, kScalingDecimals);
    if ((m_errorFlags & kScaleHighError) == 0)
        doc.currentScaleHigh = m_scaleHigh->Raw(doc, kScalingDecimals);
    doc.decimalPoint = decimals;
    ShowScaling();
    RunChecks();
}

void CInitialView::OnScaleLowEdited()
{
    if (m_errorFlags & kScaleLowError)
        return;  // the high value keeps its mark
    const std::int32_t low = m_scaleLow->Raw(*GetDocument(), kScalingDecimals);
    CheckAgainst(m_scaleHigh, {SaturatingAdd(low, kMinScaleSpan), SaturatingAdd(low, kMaxScaleSpan), kScalingDecimals});
}

void CInitialView::OnScaleLowLeft()
{
    const bool highMarked = (m_errorFlags & kScaleHighError) != 0;
    if ((m_errorFlags & kScaleLowError) || !(m_scaleLow->isModified() || highMarked))
        return;
    const Cglt30_loaderDoc& doc = *GetDocument();
    if (highMarked) {
        // A high value too close to the new low one is raised to the least allowed.
        const std::int32_t least = LeastScaleHigh();
        if (m_scaleHigh->Raw(doc, kScalingDecimals) < least)
            m_scaleHigh->ShowRaw(doc, least, kScalingDecimals);
    }
    // The span limit applies only while the low value is typed.
    RunChecks();
    StoreScaling();
}

void CInitialView::OnScaleHighLeft()
{
    if (m_scaleHigh->isModified())
        StoreScaling();
}

void CInitialView::StoreScaling()
{
    if (m_errorFlags & (kScaleLowError | kScaleHighError))
        return;
    Cglt30_loaderDoc& doc = *GetDocument();
    doc.currentScaleLow = m_scaleLow->Raw(doc, kScalingDecimals);
    doc.currentScaleHigh = m_scaleHigh->Raw(doc, kScalingDecimals);
    // The current alarms of the outputs are derived from the scaling.
    doc.RefreshAlarmSetValues();
    ShowScaling();
    RunChecks();
}

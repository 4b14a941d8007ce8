/*
 * Edits the settings of a document's outputs and inputs on one form. The fields are filled from
 * the document, and most edits go back when the view is asked to store or is destroyed. The output
 * mode is the exception: it is written at once, because the decimals of the set value and the
 * choice of enabled fields are looked up by the document's mode. The input lists depend on one
 * another, so each selection refills all of them, leaving out functions that another input holds.
 */
#include "views/CEventView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "document/AllowedValues.h"
#include "document/Cglt30_loaderDoc.h"
#include "resources/StringTable.h"
#include "shell/FieldAppearance.h"
#include "shell/MessageBoxes.h"
#include "views/ListField.h"
#include "views/RawValueEdit.h"
#include "views/TypedNumber.h"

namespace {

using messagebox::Text;

constexpr std::int32_t kNoFunction = 0;

// Typed text is put in lower case before it is compared with this, so the option's text has to be
// lower case.
const QString kDelayOff = QString::fromUtf8(options::kDelays[0].text);
constexpr int kMaxDelayLength = 6;
// Room for the longest delay with a blank typed around it.
constexpr int kDelayFieldLength = kMaxDelayLength + 1;
using limits::kMaxDelay;
constexpr std::int16_t kDelayDecimals = 1;

constexpr int kMaxSetValueLength = 6;

// The fields of an output that its mode uses; the others are disabled.
struct FieldUse {
    bool setValue = false;
    bool delay = false;
    bool outputType = false;
    bool latching = false;
    bool pulseKind = false;
};
constexpr FieldUse kUnused{};
constexpr FieldUse kAlarm{true, true, true, true, false};
constexpr FieldUse kLogger{false, false, true, false, true};
constexpr FieldUse kSignal{false, false, true, false, false};

// Index = mode, as options::kDoModes.
constexpr FieldUse kFieldUse[] = {kUnused, kAlarm,  kAlarm,  kAlarm,  kAlarm,  kAlarm,  kAlarm,
                                  kSignal, kLogger, kSignal, kSignal, kSignal, kSignal, kSignal};
// A mode added to the options needs a row here; the count is checked, the order is not.
static_assert(std::size(kFieldUse) == std::size(options::kDoModes));

// A mode outside the list (a damaged file) uses no field.
FieldUse FieldUseOf(std::int32_t mode)
{
    if (mode < 0 || static_cast<std::size_t>(mode) >= std::size(kFieldUse))
        return kUnused;
    // Mode 8 yields kLogger, for example, which leaves output type and pulse kind in use.
    return kFieldUse[static_cast<std::size_t>(mode)];
}

QComboBox* NewList(QWidget* parent, OptionList options)
{
    auto* list = new QComboBox(parent);
    FillOptions(list, options);
    return list;
}

// "off" is the only item; any other delay is typed.
QComboBox* NewDelayList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);  // completion would turn a typed "o" into "off"
    list->addItem(kDelayOff);
    list->setMinimumContentsLength(kDelayFieldLength);
    return list;
}

// Adds a caption and its field as the grid's next row; returns the caption.
QLabel* AddRow(QGridLayout* grid, const QString& caption, QWidget* field, const QString& name)
{
    // Each row holds two items, so with six items placed the next row is 3. This works as long as
    // the grid is filled through AddRow alone.
    const int row = grid->count() / 2;
    auto* label = new QLabel(caption, field->parentWidget());
    field->setObjectName(name);
    label->setObjectName(name + QStringLiteral("Label"));
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return label;
}

// Zero and values outside the list are not functions, so several inputs may have them without
// being treated as sharing.
bool IsInputFunction(std::int32_t value)
{
    return value > kNoFunction && static_cast<std::size_t>(value) < std::size(options::kDiModes);
}

template <typename Values>
bool HeldByAnother(const Values& values, std::size_t input, std::int32_t value)
{
    for (std::size_t j = 0; j < values.size(); ++j) {
        if (j != input && values[j] == value)
            return true;
    }
    return false;
}

// A function that a document gives to two inputs belongs to neither.
template <typename Values>
Values WithoutSharedFunctions(const Values& values)
{
    Values result = values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Compared with the unchanged values, not with the result: otherwise clearing the first
        // holder would let the second keep the function. Two inputs that both have the listed
        // function 3 both end with 0.
        if (IsInputFunction(values[i]) && HeldByAnother(values, i, values[i]))
            result[i] = kNoFunction;
    }
    return result;
}

}  // namespace

CEventView::CEventView(Cglt30_loaderDoc* document, QWidget* parent) : CGlt30FormView(document, parent)
{
    auto* grid = new QGridLayout(this);
    for (std::size_t k = 0; k < kChannels; ++k)
        grid->addWidget(BuildOutputBox(k), 0, static_cast<int>(k), Qt::AlignTop);
    grid->addWidget(BuildInputBox(), 1, 0, Qt::AlignTop);
    grid->setColumnStretch(static_cast<int>(kChannels), 1);
    grid->setRowStretch(2, 1);
}

// Edits are stored here for the last time, so the document must still exist when the view is
// destroyed.
CEventView::~CEventView() { StoreToDocument(); }

QGroupBox* CEventView::BuildOutputBox(std::size_t k)
{
    const QString number = QString::number(k + 1);
    auto* box = new QGroupBox(Text(strings::OutputGroup).arg(number), this);
    OutputFields& f = m_outputs[k];
    f.mode = NewList(box, options::kDoModes);
    f.setValue = new RawValueEdit(kMaxSetValueLength, box);
    f.latching = NewList(box, options::kLatchings);
    f.delay = NewDelayList(box);
    f.outputType = NewList(box, options::kOutputTypes);
    f.pulseKind = NewList(box, options::kPulseKinds);

    auto* grid = new QGridLayout(box);
    BindListCaption(f.mode, AddRow(grid, Text(strings::OutputModeLabel), f.mode, QStringLiteral("mode") + number));
    AddRow(grid, Text(strings::SetValueLabel), f.setValue, QStringLiteral("setValue") + number);
    BindListCaption(f.latching,
                    AddRow(grid, Text(strings::LatchingLabel), f.latching, QStringLiteral("latching") + number));
    QLabel* delayCaption = AddRow(grid, Text(strings::DelayLabel), f.delay, QStringLiteral("delay") + number);
    BindListCaption(f.outputType,
                    AddRow(grid, Text(strings::OutputTypeLabel), f.outputType, QStringLiteral("outputType") + number));
    BindListCaption(f.pulseKind,
                    AddRow(grid, Text(strings::PulseKindLabel), f.pulseKind, QStringLiteral("pulseKind") + number));

    // Connected after the list is filled, so filling it does not count as choosing a mode.
    connect(f.mode, &QComboBox::currentIndexChanged, this, [this, k] { OnModeSelected(k); });
    connect(f.delay->lineEdit(), &QLineEdit::textEdited, this,
            [this, k](const QString& text) { OnDelayEdited(k, text); });
    BindCheck({f.delay->lineEdit(), delayCaption, kDelayErrors[k], box},
              FieldRange{0, kMaxDelay, kDelayDecimals, Packing::None, kDelayOff},
              [this](const QString& text, const FieldRange& range) {
                  const QString trimmed = text.trimmed();
                  if (trimmed.size() > kMaxDelayLength)
                      return false;
                  return trimmed.toLower() == range.choice || range.Accepts(*GetDocument(), trimmed);
              });
    return box;
}

QGroupBox* CEventView::BuildInputBox()
{
    auto* box = new QGroupBox(Text(strings::InputGroup), this);
    auto* grid = new QGridLayout(box);
    for (std::size_t i = 0; i < kChannels; ++i) {
        const QString number = QString::number(i + 1);
        m_inputs[i] = new QComboBox(box);
        m_inputCaptions[i] =
            AddRow(grid, Text(strings::InputModeLabel).arg(number), m_inputs[i], QStringLiteral("di") + number);
        // A function freed or taken in one list changes what the others may offer, so all are
        // refilled.
        connect(m_inputs[i], &QComboBox::currentIndexChanged, this, [this] { ShowInputs(SelectedInputs()); });
    }
    return box;
}

void CEventView::ShowFromDocument()
{
    const Cglt30_loaderDoc& doc = *GetDocument();
    for (std::size_t k = 0; k < kChannels; ++k) {
        const OutputFields& f = m_outputs[k];
        // The mode list's own handler sees the document's mode selected and resets nothing.
        ShowListValue(f.mode, doc.doMode[k]);
        ShowListValue(f.latching, doc.doLatching[k]);
        ShowListValue(f.outputType, doc.doOutputType[k]);
        ShowListValue(f.pulseKind, doc.doPulseKind[k]);
        ShowDelay(k);
        // Called directly, because a list that already showed the mode sends no change, yet set
        // value and enabled fields must follow the document.
        OnModeSelected(k);
    }
    ShowInputs(doc.diMode);
    RunChecks();
}

void CEventView::StoreToDocument()
{
    for (std::size_t k = 0; k < kChannels; ++k) {
        StoreOutput(k);
        StoreListValue(m_inputs[k], GetDocument()->diMode[k]);
    }
}

void CEventView::StoreOutput(std::size_t k)
{
    Cglt30_loaderDoc& doc = *GetDocument();
    const OutputFields& f = m_outputs[k];
    // The mode is stored first: SetValueDecimals reads it from the document to convert the set
    // value.
    StoreListValue(f.mode, doc.doMode[k]);
    doc.doSetValue[k] = f.setValue->Raw(doc, SetValueDecimals(k));
    // A delay left as the document's value shows keeps that value exactly.
    const QString delay = f.delay->currentText();
    if (delay != DelayText(k)) {
        // Both "off" and "0" mean no delay and are stored as zero; a typed "0" is then shown as
        // "off".
        const bool off = delay == kDelayOff || delay == QStringLiteral("0");
        doc.doDelay[k] = off ? 0 : doc.ToRaw(TypedNumber(delay), kDelayDecimals);
        if (off)
            ShowDelay(k);
    }
    StoreListValue(f.latching, doc.doLatching[k]);
    StoreListValue(f.outputType, doc.doOutputType[k]);
    StoreListValue(f.pulseKind, doc.doPulseKind[k]);
}

// A newly chosen mode goes to the document at once, with its default set
// value and latching off.
void CEventView::OnModeSelected(std::size_t k)
{
    Cglt30_loaderDoc& doc = *GetDocument();
    const OutputFields& f = m_outputs[k];
    // An index of -1 means the list shows no mode, and the document's is kept. A selection equal
    // to the document's mode, as when the form is being filled, must not reset the set value and
    // latching.
    if (f.mode->currentIndex() >= 0 && f.mode->currentData().toInt() != doc.doMode[k]) {
        doc.doMode[k] = f.mode->currentData().toInt();
        doc.ResetAlarmOutput(static_cast<int>(k));
        ShowListValue(f.latching, doc.doLatching[k]);
    }
    // Done even for an unchanged mode, since the set value itself may have changed in the
    // document; the decimals are looked up after the mode is written.
    f.setValue->ShowRaw(doc, doc.doSetValue[k], SetValueDecimals(k));
    ApplyEnableRules(k);
}

// Disabling affects editing alone: StoreOutput stores the disabled fields as well. The mode is
// taken from the document, so it has to be written there first.
void CEventView::ApplyEnableRules(std::size_t k)
{
    const OutputFields& f = m_outputs[k];
    const FieldUse use = FieldUseOf(GetDocument()->doMode[k]);
    f.setValue->setEnabled(use.setValue);
    f.delay->setEnabled(use.delay);
    f.outputType->setEnabled(use.outputType);
    f.latching->setEnabled(use.latching);
    f.pulseKind->setEnabled(use.pulseKind);
}

void CEventView::ShowDelay(std::size_t k)
{
    QComboBox* delay = m_outputs[k].delay;
    // Selecting the item puts "off" into the edit field, so the document's delay has to be written
    // after it.
    delay->setCurrentIndex(0);
    delay->setEditText(DelayText(k));
}

// "off" typed in any case, blanks around it, selects the item "off".
void CEventView::OnDelayEdited(std::size_t k, const QString& text)
{
    // Typing " Off " gives "off"; text that already matches exactly is left alone.
    if (text != kDelayOff && text.trimmed().toLower() == kDelayOff) {
        m_outputs[k].delay->setCurrentIndex(0);
        m_outputs[k].delay->setEditText(kDelayOff);
    }
}

std::int16_t CEventView::SetValueDecimals(std::size_t k) const
{
    const auto mode = static_cast<std::int16_t>(GetDocument()->doMode[k]);
    return static_cast<std::int16_t>(GetDocument()->GetAlarmLimits(mode).decimals);
}

QString CEventView::DelayText(std::size_t k) const
{
    const Cglt30_loaderDoc& doc = *GetDocument();
    if (doc.doDelay[k] == 0)
        return kDelayOff;
    return QString::fromStdString(doc.ValueText(doc.doDelay[k], kDelayDecimals));
}

void CEventView::ShowInputs(InputValues values)
{
    // A shared function is then held by no input, so the lists of its former holders offer it
    // again.
    values = WithoutSharedFunctions(values);
    for (std::size_t i = 0; i < kChannels; ++i) {
        QComboBox* list = m_inputs[i];
        // Without the blocker, clearing and filling would send selection changes whose handler
        // calls ShowInputs again.
        const QSignalBlocker refilling(list);
        list->clear();
        for (const SettingOption& function : options::kDiModes) {
            // The item for no function may be chosen by several inputs; an input's own function
            // stays in its list, as HeldByAnother skips that input.
            if (function.value == kNoFunction || !HeldByAnother(values, i, function.value))
                list->addItem(QString::fromUtf8(function.text), function.value);
        }
        ShowListValue(list, values[i]);
        ShowCaptionError(m_inputCaptions[i], list->currentIndex() < 0);
    }
}

// An input whose list shows nothing keeps the document's value.
CEventView::InputValues CEventView::SelectedInputs() const
{
    // The document still has the values last stored, so the lists' current selections are laid
    // over them.
    InputValues values = GetDocument()->diMode;
    for (std::size_t i = 0; i < kChannels; ++i) {
        if (m_inputs[i]->currentIndex() >= 0)
            values[i] = m_inputs[i]->currentData().toInt();
    }
    return values;
}

// The group transfers that move the parameter set between meter and document.
#include <algorithm>
#include <array>
#include <vector>

#include "document/Cglt30_loaderDoc.h"
#include "document/RegisterBinding.h"
#include "document/WriteSequence.h"
#include "serial/protocol/Frames.h"
#include "serial/protocol/MeterRegisters.h"

namespace {

// Pauses the meter needs to store a value before the next one.
constexpr int kProductWriteWaitMs = 500;
// Applies after each clearing write even when that write fails, because the steps using it have
// their result ignored and Take still returns their pause.
constexpr int kDiModeClearWaitMs = 200;
constexpr int kValueWriteWaitMs = 200;  // DO/DI, logging and time-signal values

// Base register of DO 1..3; each output uses base +0, +1, +3, +4, +5.
constexpr std::array<std::uint16_t, 3> kDoBase{0x0500, 0x0508, 0x0510};

}  // namespace

// With a lowHalf, value fills the upper 16 bits and lowHalf the lower 16: 1 and 2 pack to
// 0x00010002. lowHalf is not masked here, so it must lie within 0..0xFFFF or it spills into the
// upper half.
std::int32_t RegisterBinding::Packed() const
{
    if (!lowHalf)
        return *value;
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(*value) << 16) | static_cast<std::uint32_t>(*lowHalf));
}

// The inverse of Packed: 0x00010002 stores 1 in value and 2 in lowHalf. Both halves are
// zero-extended, so a half of 0xFFFF becomes 65535, not -1.
void RegisterBinding::Store(std::int32_t raw) const
{
    if (!lowHalf) {
        *value = raw;
        return;
    }
    *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw) >> 16);
    *lowHalf = raw & 0xFFFF;
}

namespace {

// Product parameters are read from the read-back area and written to the setting area.
struct ProductEntry {
    std::uint16_t readRegister;
    std::uint16_t writeRegister;
    // A pointer to member keeps the table constant and lets it serve whichever document is passed
    // in.
    std::int32_t Cglt30_loaderDoc::*parameter;
    bool onlyAtRange0;  // the current scaling is written only for the 5 A range
};

// kProductWriteOrder refers to these rows by position, so inserting or moving a row means
// renumbering that array too.
constexpr std::array<ProductEntry, 9> kProductScalars{{
    {0x0611, 0x0611, &Cglt30_loaderDoc::keyLock, false},
    {0x0700, 0x0700, &Cglt30_loaderDoc::movingAverage, false},
    {0x0111, 0x0701, &Cglt30_loaderDoc::wiringSystem, false},
    {0x0112, 0x0702, &Cglt30_loaderDoc::lightLoadLimiter, false},
    {0x0113, 0x0705, &Cglt30_loaderDoc::voltageRange, false},
    {0x0114, 0x0706, &Cglt30_loaderDoc::currentRange, false},
    {0x0115, 0x0707, &Cglt30_loaderDoc::decimalPoint, true},
    {0x0116, 0x0708, &Cglt30_loaderDoc::currentScaleLow, true},
    {0x0117, 0x0709, &Cglt30_loaderDoc::currentScaleHigh, true},
}};
constexpr std::array<std::uint16_t, 3> kAngleReadRegisters{0x0118, 0x0119, 0x011A};
constexpr std::array<std::uint16_t, 3> kAngleWriteRegisters{0x070A, 0x070B, 0x070C};

// Order of writing: the ranges first, so the meter accepts the scaling that follows.
constexpr std::array<std::size_t, 9> kProductWriteOrder{2, 4, 5, 6, 7, 8, 0, 1, 3};

// The bindings point straight into doc, so the document must outlive the table and whatever step
// holds it.
std::vector<RegisterBinding> ProductReadTable(Cglt30_loaderDoc& doc)
{
    std::vector<RegisterBinding> table;
    for (const ProductEntry& e : kProductScalars)
        table.push_back({e.readRegister, &(doc.*e.parameter)});
    for (std::size_t phase = 0; phase < 3; ++phase)
        table.push_back({kAngleReadRegisters[phase], &doc.pfCorrectionAngle[phase]});
    return table;
}

// A moving average that came from neither a meter nor the user (a settings
// file holds none) leaves the meter's own.
bool SkipsWrite(const Cglt30_loaderDoc& doc, const ProductEntry& e)
{
    if (e.parameter == &Cglt30_loaderDoc::movingAverage)
        return doc.movingAverageSource == ValueSource::NotKnown;
    // With currentRange 0 the decimal point and both scale ends are written; with 2, for example,
    // those three entries are skipped.
    return e.onlyAtRange0 && doc.currentRange != 0;
}

// Yields 0x0701, 0x0705, 0x0706, 0x0707, 0x0708, 0x0709, 0x0611, 0x0700, 0x0702, then the three
// angles.
std::vector<RegisterBinding> ProductWriteTable(Cglt30_loaderDoc& doc)
{
    std::vector<RegisterBinding> table;
    for (std::size_t index : kProductWriteOrder) {
        const ProductEntry& e = kProductScalars[index];
        // A skipped entry stays in the table instead of being dropped, so Transfer can still count
        // it as progress.
        table.push_back({e.writeRegister, &(doc.*e.parameter), nullptr, SkipsWrite(doc, e)});
    }
    for (std::size_t phase = 0; phase < 3; ++phase)
        table.push_back({kAngleWriteRegisters[phase], &doc.pfCorrectionAngle[phase]});
    return table;
}

// For the second output (k = 1) the registers are 0x0508, 0x0509, 0x050B, 0x050C and 0x050D. The
// same table serves reading and writing, so both use one order.
std::vector<RegisterBinding> DoDiTable(Cglt30_loaderDoc& doc)
{
    std::vector<RegisterBinding> table;
    for (std::size_t k = 0; k < Cglt30_loaderDoc::kOutputs; ++k) {
        const std::uint16_t base = kDoBase[k];
        table.push_back({base, &doc.doMode[k]});
        table.push_back({static_cast<std::uint16_t>(base + 1), &doc.doSetValue[k]});
        table.push_back({static_cast<std::uint16_t>(base + 3), &doc.doPulseKind[k]});
        table.push_back({static_cast<std::uint16_t>(base + 4), &doc.doDelay[k]});
        // Two fields share this register: doLatching is the upper half and doOutputType the lower,
        // split and joined by Store and Packed.
        table.push_back({static_cast<std::uint16_t>(base + 5), &doc.doLatching[k], &doc.doOutputType[k]});
    }
    for (std::size_t k = 0; k < Cglt30_loaderDoc::kOutputs; ++k)
        table.push_back({static_cast<std::uint16_t>(meter::kDiModeFirst + k), &doc.diMode[k]});
    return table;
}

// The inputs first: their run is as long as an output's second one.
std::vector<RegisterBinding> DoDiReadTable(Cglt30_loaderDoc& doc)
{
    std::vector<RegisterBinding> table = DoDiTable(doc);
    std::rotate(table.begin(), table.end() - Cglt30_loaderDoc::kOutputs, table.end());
    return table;
}

// 0x0640 (loggingEnd) heads the read; Write sends it separately, last of all.
std::vector<RegisterBinding> LoggingTable(Cglt30_loaderDoc& doc, bool withLoggingEnd)
{
    std::vector<RegisterBinding> table;
    if (withLoggingEnd)
        table.push_back({meter::kLoggingEnd, &doc.loggingEnd});
    // The position in this array decides the register, so the order must follow the meter's
    // addresses without gaps.
    std::int32_t* const parameters[] = {&doc.logKind,      &doc.logTrigger,        &doc.logStartYear, &doc.logStartDate,
                                        &doc.logStartTime, &doc.logEndYear,        &doc.logEndDate,   &doc.logEndTime,
                                        &doc.logInterval,  &doc.logCapacityWarning};
    // Starts one past loggingEnd whether or not that entry is included: the ten parameters take
    // 0x0641 to 0x064A.
    std::uint16_t reg = meter::kLoggingEnd + 1;
    for (std::int32_t* parameter : parameters)
        table.push_back({reg++, parameter});
    return table;
}

// The four addresses are the same for every t and s. Which window they reach depends on the
// selectors written last, so a table used behind the wrong selection would fill or overwrite
// another window.
std::array<RegisterBinding, 4> SubSignalTable(Cglt30_loaderDoc& doc, std::size_t t, std::size_t s)
{
    return {{{0x0803, &doc.tsStartWeekday[t][s]},
             {0x0804, &doc.tsStartTime[t][s]},
             {0x0805, &doc.tsEndWeekday[t][s]},
             {0x0806, &doc.tsEndTime[t][s]}}};
}

// The meter counts time signals and sub-signals from 1.
std::int32_t SelectorValue(std::size_t index) { return static_cast<std::int32_t>(index) + 1; }

}  // namespace

TransferStatus Cglt30_loaderDoc::ReadSettings()
{
    std::vector<MeterLink::ReadStep> steps;
    for (std::vector<RegisterBinding> table :
         {ProductReadTable(*this), DoDiReadTable(*this), LoggingTable(*this, true)})
        steps.push_back({nullptr, [this, table = std::move(table)] { return link_.ReadTable(table); }});
    bool selectorsMoved = false;
    for (MeterLink::ReadStep& step : TimeSignalReadSteps(selectorsMoved))
        steps.push_back(std::move(step));
    const auto closing = [this] {
        ResetTimeSignalSelectors();
        return transfer::kSuccess;
    };
    // The product table comes first: once it is proven, the moving average is the meter's.
    const TransferStatus status = link_.RunCheckedReads(steps, closing, [this](std::size_t step) {
        if (step == 0)
            movingAverageSource = ValueSource::Meter;
        return transfer::kSuccess;
    });
    if (status && selectorsMoved)
        ResetTimeSignalSelectors();
    if (!status)
        link_.CompleteProgress();
    return status;
}

// Each time signal's enable register, then each of its sub-signal windows,
// behind the selector writes they depend on.
std::vector<MeterLink::ReadStep> Cglt30_loaderDoc::TimeSignalReadSteps(bool& selectorsMoved)
{
    std::vector<MeterLink::ReadStep> steps;
    for (std::size_t t = 0; t < kTimeSignals; ++t) {
        const auto selectSignal = [this, t, &selectorsMoved] {
            selectorsMoved = true;
            return link_.WriteWithRetry(meter::kTimeSignalSelector, SelectorValue(t));
        };
        const std::array<RegisterBinding, 1> enable{{{meter::kTimeSignalEnable, &tsEnable[t]}}};
        steps.push_back(
            {[selectSignal](bool) { return selectSignal(); }, [this, enable] { return link_.ReadTable(enable); }});
        for (std::size_t s = 0; s < kSubSignals; ++s) {
            const auto setUp = [this, selectSignal, s](bool again) {
                if (again)
                    if (const TransferStatus status = selectSignal())
                        return status;
                return link_.WriteWithRetry(meter::kSubSignalSelector, SelectorValue(s));
            };
            const auto window = SubSignalTable(*this, t, s);
            steps.push_back({setUp, [this, window] { return link_.ReadTable(window); }});
        }
    }
    return steps;
}

void Cglt30_loaderDoc::ResetTimeSignalSelectors()
{
    link_.WriteWithRetry(meter::kTimeSignalSelector, 1);
    link_.WriteWithRetry(meter::kSubSignalSelector, 1);
}

namespace {

using Role = WriteStep::Role;

// Values are packed here, so the steps are a snapshot: changing the document afterwards does not
// alter what is sent. A skipped entry carries neither value nor pause.
void AppendWrites(std::vector<WriteStep>& steps, std::span<const RegisterBinding> table, int pauseMs)
{
    for (const RegisterBinding& entry : table) {
        if (entry.skip)
            steps.push_back({.role = Role::Setting, .reg = entry.reg, .skipped = true});
        else
            steps.push_back({.role = Role::Setting, .reg = entry.reg, .value = entry.Packed(), .pauseMs = pauseMs});
    }
}

std::vector<WriteStep> ProductWrites(Cglt30_loaderDoc& doc)
{
    std::vector<WriteStep> steps;
    AppendWrites(steps, ProductWriteTable(doc), kProductWriteWaitMs);
    return steps;
}

// Each time signal's enable register and sub-signal windows, behind the selector writes they depend on.
void AppendTimeSignalWrites(std::vector<WriteStep>& steps, Cglt30_loaderDoc& doc)
{
    // The order is signal selector, enable, then for each sub-signal its selector and four window
    // values. Every value lands in the window selected just before it, so these steps cannot be
    // regrouped by register.
    for (std::size_t t = 0; t < Cglt30_loaderDoc::kTimeSignals; ++t) {
        steps.push_back({.role = Role::SelectTimeSignal, .reg = meter::kTimeSignalSelector, .value = SelectorValue(t)});
        steps.push_back({.role = Role::Setting,
                         .reg = meter::kTimeSignalEnable,
                         .value = doc.tsEnable[t],
                         .pauseMs = kValueWriteWaitMs});
        for (std::size_t s = 0; s < Cglt30_loaderDoc::kSubSignals; ++s) {
            steps.push_back(
                {.role = Role::SelectTimeSignal, .reg = meter::kSubSignalSelector, .value = SelectorValue(s)});
            AppendWrites(steps, SubSignalTable(doc, t, s), kValueWriteWaitMs);
        }
    }
    // Marks the end time of the last window. The bar is thus full before the selectors are reset,
    // the setting mode is left and logging is switched.
    steps.back().completesProgress = true;
}

}  // namespace

// Lays out the complete write in sending order. The document is only read here, and its values are
// copied into the steps.
WriteSequence WriteSequence::Settings(Cglt30_loaderDoc& doc)
{
    // The status read stands before the setting mode, so a meter that is logging ends the sequence
    // before anything has been changed and nothing has to be undone.
    std::vector<WriteStep> steps{{.role = Role::StatusRead, .reg = meter::kStatus},
                                 {.role = Role::EnterSettingMode, .reg = meter::kSettingMode, .value = 1}};
    // Clearing the DI functions first keeps inputs from acting on half-written
    // settings. A meter that ignores this is no reason to stop.
    for (std::uint16_t k = 0; k < Cglt30_loaderDoc::kOutputs; ++k)
        steps.push_back({.role = Role::Setting,
                         .reg = static_cast<std::uint16_t>(meter::kDiModeFirst + k),
                         .pauseMs = kDiModeClearWaitMs,
                         .resultIgnored = true});
    for (const WriteStep& step : ProductWrites(doc))
        steps.push_back(step);
    AppendWrites(steps, DoDiTable(doc), kValueWriteWaitMs);
    AppendWrites(steps, LoggingTable(doc, false), kValueWriteWaitMs);
    AppendTimeSignalWrites(steps, doc);
    // The time-signal windows are left on their first signal, whatever happened before.
    for (std::uint16_t selector : {meter::kTimeSignalSelector, meter::kSubSignalSelector})
        steps.push_back({.role = Role::ResetSelectors, .reg = selector, .value = 1, .resultIgnored = true});
    steps.push_back({.role = Role::LeaveSettingMode, .reg = meter::kSettingMode, .value = 0});
    // Logging is switched on only after the meter has left the setting mode.
    steps.push_back({.role = Role::SwitchLogging, .reg = meter::kLoggingEnd, .value = doc.loggingEnd});
    return WriteSequence(std::move(steps));
}

// Sends the bare product writes, without a status read or setting-mode steps. If it ends early,
// the sequence therefore owes the meter nothing.
TransferStatus Cglt30_loaderDoc::WriteProductGroup()
{
    WriteSequence group(ProductWrites(*this));
    return RunAlone(group);
}

TransferStatus Cglt30_loaderDoc::Transfer(const WriteStep& step, std::int32_t& value)
{
    if (step.skipped) {
        link_.AddProgress(1);
        return transfer::kSuccess;
    }
    const TransferStatus status = step.role == Role::StatusRead ? link_.ReadWithRetry(step.reg, &value, 0)
                                                                : link_.WriteWithRetry(step.reg, step.value);
    if (status == transfer::kSuccess && step.completesProgress)
        link_.CompleteProgress();
    return status;
}

TransferStatus Cglt30_loaderDoc::RunAlone(WriteSequence& sequence)
{
    while (const WriteStep* step = sequence.Next(link_.StopRequested())) {
        std::int32_t value = 0;
        const TransferStatus status = Transfer(*step, value);
        if (const int pauseMs = sequence.Take(status, value))
            link_.Wait(pauseMs);
    }
    return sequence.Result();
}

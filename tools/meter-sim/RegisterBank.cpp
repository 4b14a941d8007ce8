/*
 * Models a meter's registers as a table of cells, each with an access right and a role that
 * decides where its value comes from. DefineAll fills the table at construction, and registers
 * absent from it are refused. Read and Write serve requests and return 0 or an exception code;
 * Preset and PresetTimeSignal set starting values past the access and setting-mode checks.
 * Selector cells are shared state: what a window or log record register shows depends on the
 * selector value held at that moment.
 */
#include "RegisterBank.h"

#include <iterator>

#include "serial/protocol/MeterRegisters.h"

namespace {

constexpr std::uint16_t kReadBackFirst = 0x0111;
constexpr std::uint16_t kLastWindow = 0x0806;

// Setting area register and default, in the order of the read-back area 0x0111 .. 0x011A.
struct ProductSetting {
    std::uint16_t reg;
    std::int32_t defaultValue;
};
// Position decides the read-back register: the third entry, 0x0705, is read at 0x0113 and the
// last, 0x070C, at 0x011A. Moving an entry would move its read-back register too.
constexpr ProductSetting kProductSettings[] = {
    {0x0701, 1}, {0x0702, 1},    {0x0705, 0},   {0x0706, 0},   {0x0707, 3},
    {0x0708, 0}, {0x0709, 5000}, {0x070A, -15}, {0x070B, -15}, {0x070C, -15},
};

// A current range fixes the meter's scaling: writing currentRange (0x0706) sets
// decimalPoint, currentScaleLow and currentScaleHigh (0x0707 .. 0x0709) to its
// row, which is why the loader sends those three only for the 5 A range.
constexpr std::uint16_t kCurrentRange = 0x0706;
struct RangeScaling {
    std::int32_t decimals;
    std::int32_t low;
    std::int32_t high;
};
// The index is the value written to 0x0706. Row 0 equals the defaults of 0x0707 .. 0x0709 above,
// so a fresh meter agrees with its default range 0.
constexpr RangeScaling kRangeScalings[] = {{3, 0, 5000}, {2, 0, 5000}, {1, 0, 1000},
                                           {1, 0, 2000}, {1, 0, 4000}, {1, 0, 6000}};

constexpr std::uint16_t kDoBases[] = {0x0500, 0x0508, 0x0510};
constexpr std::uint16_t kDoOffsets[] = {0, 1, 3, 4, 5};

// 0x0640 .. 0x064A: loggingEnd, logKind, logTrigger, logStartYear, logStartDate,
// logStartTime, logEndYear, logEndDate, logEndTime, logInterval, logCapacityWarning.
constexpr std::int32_t kLoggingDefaults[] = {0, 0, 0, 2011, 257, 0, 2011, 257, 0, 0, 2000};

}  // namespace

// The log is kept by reference and must outlive the bank; DefineAll already asks it for the record
// count.
RegisterBank::RegisterBank(std::uint8_t address, const LogStore& log, bool logging, bool settingModeRequired)
    : live_(address), log_(log), settingModeRequired_(settingModeRequired)
{
    DefineAll(logging);
}

void RegisterBank::Define(std::uint16_t reg, Access access, Role role, bool setting, std::int32_t value,
                          std::int32_t lowest, std::int32_t highest)
{
    cells_[reg] = Cell{access, role, setting, value, lowest, highest};
}

void RegisterBank::DefineAll(bool logging)
{
    for (std::uint16_t reg = LiveMeasurements::kFirst; reg <= LiveMeasurements::kLast; ++reg)
        Define(reg, Access::Read, Role::Live, false, 0);
    Define(LiveMeasurements::kDecimalCounts, Access::Read, Role::Live, false, 0);
    Define(meter::kStatus, Access::Read, Role::Plain, false, logging ? meter::kStatusLoggingBit : 0);

    std::uint16_t readBack = kReadBackFirst;
    for (const ProductSetting& s : kProductSettings) {
        Define(s.reg, Access::Write, Role::Plain, true, s.defaultValue);
        Define(readBack, Access::Read, Role::Mirror, false, s.reg);  // value = the mirrored register
        ++readBack;
    }
    Define(0x0611, Access::ReadWrite, Role::Plain, true, 0);  // keyLock
    Define(0x0700, Access::ReadWrite, Role::Plain, true, 8);  // movingAverage

    for (std::uint16_t base : kDoBases)
        for (std::uint16_t offset : kDoOffsets)
            Define(base + offset, Access::ReadWrite, Role::Plain, true, 0);
    for (std::uint16_t reg = 0x0580; reg <= 0x0582; ++reg)
        Define(reg, Access::ReadWrite, Role::Plain, true, 0);

    std::uint16_t loggingReg = 0x0640;
    for (std::int32_t value : kLoggingDefaults) {
        // loggingEnd is written after the setting mode has been left.
        Define(loggingReg, Access::ReadWrite, Role::Plain, loggingReg != 0x0640, value);
        ++loggingReg;
    }

    // Selectors start at 1 and accept only 1 up to their count, which keeps the indexes WindowSlot
    // gets from them in bounds.
    Define(meter::kTimeSignalSelector, Access::Write, Role::Selector, false, 1, 1, kTimeSignals);
    Define(meter::kSubSignalSelector, Access::Write, Role::Selector, false, 1, 1, kSubSignals);
    // The value in these cells stays unused; the data is in tsWindows_.
    for (std::uint16_t reg = meter::kTimeSignalEnable; reg <= kLastWindow; ++reg)
        Define(reg, Access::ReadWrite, Role::TimeSignalWindow, true, 0);

    for (std::uint16_t reg = meter::kLogHeader; reg < meter::kLogRecordSelector; ++reg)
        Define(reg, Access::Read, Role::LogHeader, false, 0);
    // With an empty log the range is 1..0, so no value is accepted and the selector stays at 1;
    // Read handles that case itself.
    Define(meter::kLogRecordSelector, Access::Write, Role::Selector, false, 1, 1, log_.RecordCount());
    for (std::uint16_t reg = meter::kLogRecord; reg < meter::kLogRecord + 4; ++reg)
        Define(reg, Access::Read, Role::LogRecord, false, 0);

    Define(meter::kSettingMode, Access::Write, Role::SettingMode, false, 0, 0, 1);
}

// A template so that the const Read and the changing Write share one lookup. Time signals and
// sub-signals count from 1, the arrays from 0: time signal 2, sub-signal 3 is [1][2]. It must be
// defined ahead of its callers, since its return type is deduced.
template <typename Windows>
auto& RegisterBank::WindowSlot(Windows& windows, std::uint16_t reg, int timeSignal, int subSignal)
{
    const int sub = reg == meter::kTimeSignalEnable ? 1 : subSignal;
    return windows.at(static_cast<std::size_t>(timeSignal - 1))
        .at(static_cast<std::size_t>(sub - 1))
        .at(static_cast<std::size_t>(reg - meter::kTimeSignalEnable));
}

std::uint8_t RegisterBank::Read(std::uint16_t reg, std::int32_t& value) const
{
    const auto found = cells_.find(reg);
    if (found == cells_.end() || found->second.access == Access::Write)
        return kIllegalAddress;
    const Cell& cell = found->second;
    switch (cell.role) {
    case Role::Mirror: value = cells_.at(static_cast<std::uint16_t>(cell.value)).value; break;
    case Role::Live: value = live_.Value(reg); break;
    case Role::TimeSignalWindow:
        value = WindowSlot(tsWindows_, reg, Selected(meter::kTimeSignalSelector), Selected(meter::kSubSignalSelector));
        break;
    case Role::LogHeader: value = log_.HeaderWord(reg - meter::kLogHeader); break;
    case Role::LogRecord:
        // Record takes numbers from 1 to RecordCount(), and the selector still says 1 when the log
        // is empty.
        if (log_.RecordCount() == 0)
            return kIllegalValue;
        value = log_.Record(Selected(meter::kLogRecordSelector))[reg - meter::kLogRecord];
        break;
    default: value = cell.value; break;
    }
    return kAccepted;
}

std::uint8_t RegisterBank::Write(std::uint16_t reg, std::int32_t value)
{
    const auto found = cells_.find(reg);
    if (found == cells_.end() || found->second.access == Access::Read)
        return kIllegalAddress;
    Cell& cell = found->second;
    // The setting mode register itself is defined with setting false, so it can be written to
    // enter the mode.
    if (cell.setting && settingModeRequired_ && Selected(meter::kSettingMode) != 1)
        return kNotInSettingMode;
    if ((cell.role == Role::Selector || cell.role == Role::SettingMode) && !InRange(cell, value))
        return kIllegalValue;
    if (cell.role == Role::TimeSignalWindow)
        WindowSlot(tsWindows_, reg, Selected(meter::kTimeSignalSelector), Selected(meter::kSubSignalSelector)) = value;
    else
        cell.value = value;
    // Done after the store, so the range's row replaces earlier scaling; values written to 0x0707
    // .. 0x0709 afterwards stand.
    if (reg == kCurrentRange)
        ApplyCurrentRange(value);
    return kAccepted;
}

void RegisterBank::ApplyCurrentRange(std::int32_t range)
{
    // An unknown range stays in 0x0706 but leaves the scaling alone; range 2 gives 1, 0 and 1000.
    if (range < 0 || range >= static_cast<std::int32_t>(std::size(kRangeScalings)))
        return;
    const RangeScaling& row = kRangeScalings[range];
    cells_.at(kCurrentRange + 1).value = row.decimals;
    cells_.at(kCurrentRange + 2).value = row.low;
    cells_.at(kCurrentRange + 3).value = row.high;
}

bool RegisterBank::Preset(std::uint16_t reg, std::int32_t value)
{
    const auto found = cells_.find(reg);
    if (found == cells_.end())
        return false;
    Cell& cell = found->second;
    switch (cell.role) {
    // Presetting the mirror 0x0111 really sets 0x0701, so the two cannot differ.
    case Role::Mirror: cells_.at(static_cast<std::uint16_t>(cell.value)).value = value; return true;
    case Role::Live:
        cell.role = Role::Plain;
        cell.value = value;
        return true;
    case Role::TimeSignalWindow:
        // Lands in the window selected at this moment, so a selector preset must come before it to
        // have an effect.
        return PresetTimeSignal(Selected(meter::kTimeSignalSelector), Selected(meter::kSubSignalSelector), reg, value);
    case Role::LogHeader:
    case Role::LogRecord: return false;  // the log is shaped by its own options
    case Role::Selector:
    case Role::SettingMode:
        if (!InRange(cell, value))
            return false;
        cell.value = value;
        return true;
    default: cell.value = value; return true;
    }
}

bool RegisterBank::PresetTimeSignal(int timeSignal, int subSignal, std::uint16_t reg, std::int32_t value)
{
    // Checked here because at() in WindowSlot would throw on a bad index instead of returning
    // false. The sub-signal must be in range even for the enable register, which ignores it.
    if (reg < meter::kTimeSignalEnable || reg > kLastWindow || timeSignal < 1 || timeSignal > kTimeSignals ||
        subSignal < 1 || subSignal > kSubSignals)
        return false;
    WindowSlot(tsWindows_, reg, timeSignal, subSignal) = value;
    return true;
}

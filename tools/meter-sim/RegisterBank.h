#pragma once
#include <array>
#include <cstdint>
#include <map>

#include "LiveMeasurements.h"
#include "LogStore.h"

// The registers of one meter with their defaults, access rights and the
// behaviour behind them: the product read-back area mirrors the setting area,
// the time-signal windows follow their selectors, the log registers show the
// selected record, the live values move with time.
class RegisterBank {
public:
    // Exception codes of a refused request.
    static constexpr std::uint8_t kAccepted = 0;
    static constexpr std::uint8_t kIllegalAddress = 2;
    static constexpr std::uint8_t kIllegalValue = 3;
    static constexpr std::uint8_t kNotInSettingMode = 4;

    static constexpr int kTimeSignals = 3;
    static constexpr int kSubSignals = 16;

    RegisterBank(std::uint8_t address, const LogStore& log, bool logging, bool settingModeRequired);

    std::uint8_t Read(std::uint16_t reg, std::int32_t& value) const;
    std::uint8_t Write(std::uint16_t reg, std::int32_t value);

    // Initial values, whatever the access; a preset live value stops moving.
    // False for a register the meter does not have.
    bool Preset(std::uint16_t reg, std::int32_t value);
    bool PresetTimeSignal(int timeSignal, int subSignal, std::uint16_t reg, std::int32_t value);

private:
    enum class Access { Read, Write, ReadWrite };
    enum class Role { Plain, Mirror, Live, Selector, SettingMode, TimeSignalWindow, LogHeader, LogRecord };

    struct Cell {
        Access access;
        Role role;
        bool setting;  // refused outside the setting mode when that is required
        std::int32_t value;
        std::int32_t lowest;  // range of a selector or of the setting mode
        std::int32_t highest;
    };

    void Define(std::uint16_t reg, Access access, Role role, bool setting, std::int32_t value, std::int32_t lowest = 0,
                std::int32_t highest = 0);
    void DefineAll(bool logging);
    void ApplyCurrentRange(std::int32_t range);
    // The slot of a time-signal window; tsEnable has one per time signal.
    template <typename Windows>
    static auto& WindowSlot(Windows& windows, std::uint16_t reg, int timeSignal, int subSignal);
    bool InRange(const Cell& cell, std::int32_t value) const { return value >= cell.lowest && value <= cell.highest; }
    std::int32_t Selected(std::uint16_t selector) const { return cells_.at(selector).value; }

    std::map<std::uint16_t, Cell> cells_;
    LiveMeasurements live_;
    const LogStore& log_;
    bool settingModeRequired_;
    // [time signal][sub-signal][enable, start weekday, start time, end weekday, end time];
    // the enable flag lives at sub-signal 1.
    std::array<std::array<std::array<std::int32_t, 5>, kSubSignals>, kTimeSignals> tsWindows_{};
};

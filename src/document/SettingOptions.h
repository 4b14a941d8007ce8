#pragma once
#include <cstdint>
#include <span>

// The choices of the settings that the views offer as lists, with the texts
// the views show and the raw value each stands for. The views fill their
// lists from here, a Write checks a document against the same lists, and
// vmr24ctl names values by these texts.
struct SettingOption {
    const char* text;
    std::int32_t value;
};
using OptionList = std::span<const SettingOption>;

namespace options {

// The radio buttons of the product view, values 1..4.
inline constexpr SettingOption kWiringSystems[] = {
    {"単相２線式", 1}, {"単相３線式", 2}, {"三相３線式", 3}, {"三相４線式", 4}};
inline constexpr SettingOption kCurrentRanges[] = {{"  5A", 0}, {" 50A", 1}, {"100A", 2},
                                                   {"200A", 3}, {"400A", 4}, {"600A", 5}};
inline constexpr SettingOption kVoltageRanges[] = {{"100V", 0}, {"200V", 1}, {"400V", 2}};
// The value is the number of decimals of the current scaling.
inline constexpr SettingOption kDecimalPoints[] = {
    {"00000.", 0}, {"0000.0", 1}, {"000.00", 2}, {"00.000", 3}, {"0.0000", 4}};
inline constexpr SettingOption kKeyLocks[] = {{"OFF", 0}, {" ON", 1}};
inline constexpr SettingOption kMovingAverages[] = {{"OFF", 0}, {"  2", 2}, {"  4", 4}, {"  8", 8}};

inline constexpr SettingOption kDoModes[] = {
    {"  NON", 0}, {" HA_V", 1}, {" LA_V", 2}, {" HA_A", 3}, {" LA_A", 4},  {" HA_W", 5},  {" LA_W", 6},
    {"  LOG", 7}, {"LOGER", 8}, {" wh_P", 9}, {"  ERR", 10}, {"  TS1", 11}, {"  TS2", 12}, {"  TS3", 13}};
// A DO delay is typed; its list's one item names the delay 0.
inline constexpr SettingOption kDelays[] = {{"off", 0}};
inline constexpr SettingOption kLatchings[] = {{" off", 0}, {" on", 1}};
inline constexpr SettingOption kOutputTypes[] = {{"  no", 0}, {"  nc", 1}};
inline constexpr SettingOption kPulseKinds[] = {{"   1w", 0}, {"  10w", 1}, {" 100w", 2},
                                                {"  1kw", 3}, {" 10kw", 4}, {"100kw", 5}};
inline constexpr SettingOption kDiModes[] = {{"  NON", 0}, {"  LOG", 1}, {"wHcls", 2}, {"M_cls", 3}, {"LAtch", 4}};

inline constexpr SettingOption kLoggingEnds[] = {{"off", 0}, {" on", 1}};
inline constexpr SettingOption kLogKinds[] = {{"LOG1", 0}, {"LOG2", 1}, {"LOG3", 2}, {"LOG4", 3}};
inline constexpr SettingOption kLogTriggers[] = {{"DI", 0}, {"TIME", 1}, {"E_LES", 2}};
inline constexpr SettingOption kLogIntervals[] = {{"10 Sec", 0},  {" 1 Min", 1}, {"10 Min", 2}, {" 1 Hour", 3},
                                                  {"10 Hour", 4}, {" 1 Day", 5}, {"10 Day", 6}, {" 1 Month", 7}};

inline constexpr SettingOption kTimeSignalSwitches[] = {{"off", 0}, {"o n", 1}};
// 0 off, then Sunday to Saturday.
inline constexpr SettingOption kWeekdays[] = {{"off", 0}, {"sun", 1}, {"mon", 2}, {"tue", 3},
                                              {"wed", 4}, {"thu", 5}, {"fri", 6}, {"sat", 7}};

// The log kind whose records leave room for the larger capacity warning.
inline constexpr std::int32_t kLog4 = 3;

}  // namespace options

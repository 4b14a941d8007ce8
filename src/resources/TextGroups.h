#pragma once
#include <array>
#include <span>

// The groups of the string table, one per window; LoadString looks in them all.
namespace strings {

struct Entry {
    int id;
    const char* text;
};

std::span<const Entry> MessageTexts();
std::span<const Entry> CommandTexts();
std::span<const Entry> ShellTexts();
std::span<const Entry> LineWindowTexts();
std::span<const Entry> TrafficWindowTexts();
std::span<const Entry> SettingsViewTexts();
std::span<const Entry> MonitorViewTexts();
std::span<const Entry> TrendWindowTexts();

using Group = std::span<const Entry> (*)();
inline constexpr std::array<Group, 8> kGroups{MessageTexts,     CommandTexts,       ShellTexts,
                                              LineWindowTexts,  TrafficWindowTexts, SettingsViewTexts,
                                              MonitorViewTexts, TrendWindowTexts};

}  // namespace strings

#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "serial/transport/LineSettings.h"

// The framings a user may choose, in the order the communication settings
// number them (the profile stores the index, so the order is fixed): each with
// its value, its word on the command line and, where the trace names it by a
// word of its own, that word. The settings dialog labels them in the same order.
namespace framing {

template <typename Value>
struct Choice {
    Value value;
    std::string_view word;
    std::string_view traceWord = {};
};

inline constexpr std::array<Choice<int>, 5> kSpeeds{{
    {115200, "115200"},
    {57600, "57600"},
    {38400, "38400"},
    {19200, "19200"},
    {9600, "9600"},
}};
inline constexpr std::array<Choice<LineSettings::Parity>, 3> kParities{{
    {LineSettings::Parity::Even, "even", "EVEN"},
    {LineSettings::Parity::None, "none", "NON"},
    {LineSettings::Parity::Odd, "odd", "ODD"},
}};
inline constexpr std::array<Choice<int>, 2> kStopBits{{
    {1, "1"},
    {2, "2"},
}};
inline constexpr std::array<Choice<int>, 2> kDataBits{{
    {7, "7"},
    {8, "8"},
}};
inline constexpr std::array<Choice<LineSettings::Echo>, 3> kEchoModes{{
    {LineSettings::Echo::Auto, "auto"},
    {LineSettings::Echo::On, "on"},
    {LineSettings::Echo::Off, "off"},
}};

// The choice at an index; nothing for an index outside the table.
template <typename Table>
constexpr const typename Table::value_type* At(const Table& table, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? &table[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

// The index of the choice a command-line word names; nothing for another word.
template <typename Table>
constexpr std::optional<int> IndexOfWord(const Table& table, std::string_view word)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].word == word)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// The choice of a value; nothing for a value outside the table.
template <typename Table, typename Value>
constexpr const typename Table::value_type* OfValue(const Table& table, const Value& value)
{
    for (const auto& choice : table) {
        if (choice.value == value)
            return &choice;
    }
    return nullptr;
}

}  // namespace framing

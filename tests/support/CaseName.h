#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Names of parameterised cases (GoogleTest names hold only letters, digits
// and '_'), so that each case is listed by what it is.

// From a description: letters and digits stay, every run of other
// characters becomes one '_'; an empty description is "empty".
std::string CaseName(std::string_view description);

// From an input text, spelled exactly: letters and digits stay, every other
// character is named ("1-3,5" is 1_dash_3_comma_5, "電" is U96FB); the empty
// text is "empty".
std::string SpelledName(std::string_view text);

// A number as a name: "minus_3", "1_point_5".
std::string IntegerName(std::int64_t number);
std::string DecimalName(float number);

// The name generator (INSTANTIATE_TEST_SUITE_P's fourth argument) of a table
// whose cases describe themselves in the field `Description`.
template <auto Description>
struct NamedBy {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return CaseName(info.param.*Description);
    }
};

// The same for a table whose cases are told apart by the input text `Text`.
template <auto Text>
struct SpelledBy {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return SpelledName(info.param.*Text);
    }
};

#include "document/FixedPointText.h"

#include <charconv>
#include <iterator>

std::string FixedPointText(double value, int decimals)
{
    // Room for the largest double's 309 integer digits, a sign, a point and the decimals.
    char text[400];
    const auto [end, error] = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, decimals);
    return error == std::errc{} ? std::string(text, end) : std::string();
}

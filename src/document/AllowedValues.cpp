/*
 * Builds the rules for raw parameter values, each a test paired with the words that name the
 * allowed values to the user. The tests hold copies of what they compare with, so a rule may
 * outlive the arguments it was made from. Only Range fills bounds; the other rules are described
 * by their text alone.
 */
#include "document/AllowedValues.h"

#include <algorithm>
#include <vector>

#include "document/Cglt30_loaderDoc.h"

namespace {

constexpr int kHighByteShift = 8;
constexpr std::int32_t kLowByteMask = 0xFF;
constexpr std::int32_t kMonths = 12;
constexpr std::int32_t kHours = 24;
constexpr std::int32_t kMinutes = 60;

// The shift keeps the sign and does not cut at 8 bits, so a negative or too large raw value gives
// a month or hour out of range and is refused.
std::int32_t HighByte(std::int32_t packed) { return packed >> kHighByteShift; }
std::int32_t LowByte(std::int32_t packed) { return packed & kLowByteMask; }

}  // namespace

AllowedValues AllowedValues::Any()
{
    return {[](std::int32_t) { return true; }, "any", std::nullopt};
}

AllowedValues AllowedValues::Range(std::int32_t low, std::int32_t high)
{
    // Both ends are allowed; with low above high no value is.
    return {[low, high](std::int32_t raw) { return raw >= low && raw <= high; },
            std::to_string(low) + ".." + std::to_string(high), std::array{low, high}};
}

AllowedValues AllowedValues::OneOf(OptionList options)
{
    std::vector<std::int32_t> values;
    for (const SettingOption& option : options)
        values.push_back(option.value);
    // Each value must be one more than the value before it: 1, 2, 3 is named "1..3", while 1, 2, 4
    // and 3, 2, 1 are listed one by one.
    const bool consecutive = std::adjacent_find(values.begin(), values.end(), [](std::int32_t a, std::int32_t b) {
                                 return b != a + 1;
                             }) == values.end();
    std::string text;
    for (const std::int32_t value : values)
        text += (text.empty() ? "" : ", ") + std::to_string(value);
    if (consecutive && values.size() > 1)
        text = std::to_string(values.front()) + ".." + std::to_string(values.back());
    return {[values](std::int32_t raw) { return std::find(values.begin(), values.end(), raw) != values.end(); },
            text, std::nullopt};
}

AllowedValues AllowedValues::DateIn(std::int32_t year)
{
    return {[year](std::int32_t raw) {
                const std::int32_t month = HighByte(raw);
                const std::int32_t day = LowByte(raw);
                // The month is checked before DaysInMonth is asked about it. Raw 541 is 2 x 256 +
                // 29, the 29th of February, allowed only in a leap year.
                return month >= 1 && month <= kMonths && day >= 1 &&
                    day <= Cglt30_loaderDoc::DaysInMonth(year, month);
            },
            "month x 256 + day of a date in " + std::to_string(year), std::nullopt};
}

AllowedValues AllowedValues::ClockTime()
{
    return {[](std::int32_t raw) {
                // 23:59 is 23 x 256 + 59 = 5947. Raw 60 would be 00:60 and is refused.
                return HighByte(raw) >= 0 && HighByte(raw) < kHours && LowByte(raw) < kMinutes;
            },
            "hour x 256 + minute, 00:00..23:59", std::nullopt};
}

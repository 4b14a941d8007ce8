/*
 * Turns raw register integers into numbers and text: the decimal count is settled first, then the
 * raw value is divided by that power of ten and printed with a bounded number of digits.
 */
#include "document/ValueScale.h"

#include <algorithm>

#include "document/FixedPointText.h"

std::int32_t ValueScale::Resolved(std::int16_t decimals) const
{
    return decimals == kDecimalPointCount ? decimalPoint : decimals;
}

std::int32_t ValueScale::Limited(std::int16_t decimals) const
{
    std::int32_t count = std::max<std::int16_t>(decimals, 0);
    // 99 must pass the cap, or it would become 4 and never select decimalPoint; 7 becomes 4.
    if (count > kMaxDecimals && count != kDecimalPointCount)
        count = kMaxDecimals;
    return count == kDecimalPointCount ? decimalPoint : count;
}

float ValueScale::FromRaw(std::int32_t raw, std::int16_t decimals) const
{
    const std::int32_t count = Resolved(decimals);
    if (count == 0)
        return static_cast<float>(raw);
    // Raw 5000 with count 3 gives 5.0; a negative count divides by 1.
    return static_cast<float>(static_cast<double>(raw) / PowerOfTenSingle(count));
}

// Limited does not bound decimalPoint itself, so a value of 12 is cut to 9 here.
int ValueScale::ShownDecimals(std::int16_t decimals) const { return std::clamp(Limited(decimals), 0, 9); }

std::string ValueScale::ValueText(std::int32_t raw, std::int16_t decimals) const
{
    return FixedPointText(static_cast<double>(FromRaw(raw, decimals)), ShownDecimals(decimals));
}

// Past 10^39 it stays infinite, so the loop stops there.
float ValueScale::PowerOfTenSingle(std::int32_t count)
{
    // volatile forces each product to be stored as a float, so no excess precision carries into
    // the next step.
    volatile float power = 1.0f;
    for (std::int32_t i = 0; i < std::min(count, 40); ++i)
        power = power * 10.0f;
    return power;
}

#pragma once
#include <cstdint>
#include <string>

// How raw register values (number x 10^decimals) read, given the decimal
// point of the meter's currents, which the decimal count 99 stands for.
struct ValueScale {
    static constexpr std::int16_t kDecimalPointCount = 99;
    static constexpr std::int16_t kMaxDecimals = 4;

    std::int32_t decimalPoint = 3;

    // The decimal count meant: 99 is the decimal point, the rest as given.
    std::int32_t Resolved(std::int16_t decimals) const;
    // The decimal count a value is scaled by: none below 0, at most kMaxDecimals unless 99.
    std::int32_t Limited(std::int16_t decimals) const;
    float FromRaw(std::int32_t raw, std::int16_t decimals) const;
    // The decimals a value is printed with; a loaded decimal point still gives one digit.
    int ShownDecimals(std::int16_t decimals) const;
    std::string ValueText(std::int32_t raw, std::int16_t decimals) const;

    // 10^count built by repeated single-precision multiplication, so scaled
    // values round exactly as the meter's own tool does.
    static float PowerOfTenSingle(std::int32_t count);
};

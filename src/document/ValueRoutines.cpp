#include "document/Cglt30_loaderDoc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

struct RangeRow {
    std::int32_t scaleLow;
    std::int32_t scaleHigh;
    std::int32_t decimals;
    std::int32_t angle;  // raw, 1 decimal
};

// Index = currentRange: 5 A, 50 A, 100 A, 200 A, 400 A, 600 A.
constexpr RangeRow kCurrentRanges[] = {
    {0, 5000, 3, -15}, {0, 5000, 2, -14}, {0, 1000, 1, -7}, {0, 2000, 1, -3}, {0, 4000, 1, -1}, {0, 6000, 1, 0},
};

// Index = voltageRange: 100 V, 200 V, 400 V.
constexpr std::int32_t kVoltageAlarmBase[] = {100000, 200000, 400000};

// [voltageRange][column by full-scale current: <=5, <=50, <=100, <=200, <=400, <=600, above]
constexpr AlarmLimits kPowerAlarms[3][7] = {
    {{-19999, 30000, 4},
     {-19999, 30000, 3},
     {-19999, 60000, 3},
     {-12000, 12000, 2},
     {-19999, 24000, 2},
     {-19999, 36000, 2},
     {-19999, 42000, 1}},
    {{-19999, 60000, 4},
     {-19999, 60000, 3},
     {-12000, 12000, 2},
     {-19999, 24000, 2},
     {-19999, 48000, 2},
     {-19999, 72000, 2},
     {-19999, 84000, 1}},
    {{-12000, 12000, 3},
     {-12000, 12000, 2},
     {-19999, 24000, 2},
     {-12000, 48000, 2},
     {-19999, 96000, 2},
     {-14400, 14400, 1},
     {-16800, 16800, 0}},
};
constexpr std::int32_t kPowerColumnLimits[] = {5, 50, 100, 200, 400, 600};

// The factors as the meter's firmware and the original tool see them: single precision, applied in double.
constexpr double kVoltageAlarmFactor = static_cast<double>(1.4f);
constexpr double kCurrentAlarmFactor = static_cast<double>(1.1f);

constexpr AlarmLimits kNoAlarm{0, 0, 1};

template <typename Table>
bool InTable(const Table& table, std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < std::size(table);
}

// Truncation toward zero that stays defined for values an int32 cannot hold
// (a typed or loaded value can be anything): they saturate, NaN gives 0.
std::int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), low, high));
}

// The C library's atof for the texts that pass the syntax check, but independent of the locale
// (the GUI's locale may use a decimal comma).
float TextToSingle(const std::string& text)
{
    double value = 0.0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range)
        value = (text.front() == '-') ? -HUGE_VAL : HUGE_VAL;
    // Beyond the float range the conversion would be undefined; the limit is out of every range anyway.
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -largest, largest));
}

std::string TrimSpaces(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Digits with at most one decimal point, at most `decimals` fraction digits and a minus sign only in front.
bool IsNumberSyntax(const std::string& text, std::int32_t decimals)
{
    if (text == "-")
        return false;
    int points = 0;
    int fractionDigits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (points > 0)
            ++fractionDigits;
        if (c == '.')
            ++points;
        else if (c == '-' && i != 0)
            return false;
        else if (c != '-' && (c < '0' || c > '9'))
            return false;
        if ((decimals == 0 && points > 0) || points > 1)
            return false;
    }
    return fractionDigits <= decimals;
}

std::int32_t SetValueFor(const AlarmLimits& limits, std::int32_t mode)
{
    switch (mode) {
    case 1:
    case 3:
    case 5: return limits.high;
    case 2:
    case 4:
    case 6: return limits.low;
    default: return 0;
    }
}

}  // namespace

std::int32_t Cglt30_loaderDoc::ToRaw(float number, std::int16_t decimals) const
{
    const std::int32_t count = Scale().Limited(decimals);
    if (count == 0)
        return TruncateToInt32(number);
    const volatile float product = number * ValueScale::PowerOfTenSingle(count);
    return TruncateToInt32(product);
}

float Cglt30_loaderDoc::FromRaw(std::int32_t raw, std::int16_t decimals) const
{
    return Scale().FromRaw(raw, decimals);
}

std::string Cglt30_loaderDoc::ValueFormat(std::int16_t decimals) const
{
    return "%." + std::to_string(Scale().ShownDecimals(decimals)) + "f";
}

std::string Cglt30_loaderDoc::ValueText(std::int32_t raw, std::int16_t decimals) const
{
    return Scale().ValueText(raw, decimals);
}

bool Cglt30_loaderDoc::CheckValueText(const std::string& text, std::int32_t low, std::int32_t high,
                                      std::int16_t decimals) const
{
    const std::optional<std::int32_t> raw = TypedRaw(text, decimals);
    return !raw || *raw < low || *raw > high;
}

std::optional<std::int32_t> Cglt30_loaderDoc::TypedRaw(const std::string& text, std::int16_t decimals) const
{
    const std::string trimmed = TrimSpaces(text);
    const std::int32_t count = Scale().Resolved(decimals);
    if (!IsNumberSyntax(trimmed, count))
        return std::nullopt;
    return ToRaw(TextToSingle(trimmed), decimals);
}

AlarmLimits Cglt30_loaderDoc::GetAlarmLimits(std::int16_t mode) const
{
    switch (mode) {
    case 1:
    case 2: {
        if (!InTable(kVoltageAlarmBase, voltageRange))
            return kNoAlarm;
        const float base = static_cast<float>(kVoltageAlarmBase[voltageRange] / 100);
        return {0, TruncateToInt32(base * kVoltageAlarmFactor + 0.5), 1};
    }
    case 3:
    case 4: return {currentScaleLow, TruncateToInt32(currentScaleHigh * kCurrentAlarmFactor + 0.5), decimalPoint};
    case 5:
    case 6: {
        if (!InTable(kPowerAlarms, voltageRange))
            return kNoAlarm;
        const std::int32_t fullScale = currentScaleHigh / IntPow(10, decimalPoint);
        const auto column = std::lower_bound(std::begin(kPowerColumnLimits), std::end(kPowerColumnLimits), fullScale) -
            std::begin(kPowerColumnLimits);
        return kPowerAlarms[voltageRange][column];
    }
    default: return kNoAlarm;
    }
}

void Cglt30_loaderDoc::RefreshAlarmSetValues()
{
    for (std::size_t k = 0; k < kOutputs; ++k) {
        const auto mode = static_cast<std::int16_t>(doMode[k]);
        doSetValue[k] = SetValueFor(GetAlarmLimits(mode), mode);
    }
}

void Cglt30_loaderDoc::ResetAlarmOutput(int output)
{
    const auto k = static_cast<std::size_t>(output);
    const auto mode = static_cast<std::int16_t>(doMode[k]);
    doLatching[k] = 0;
    doSetValue[k] = SetValueFor(GetAlarmLimits(mode), mode);
}

int Cglt30_loaderDoc::OnCurrentRangeChanged()
{
    // A range loaded from a file is not checked; an unknown one changes nothing.
    if (!InTable(kCurrentRanges, currentRange))
        return 0;
    const RangeRow& row = kCurrentRanges[currentRange];
    currentScaleLow = row.scaleLow;
    currentScaleHigh = row.scaleHigh;
    decimalPoint = row.decimals;
    RefreshAlarmSetValues();
    pfCorrectionAngle = {row.angle, row.angle, row.angle};
    return 0;
}

bool Cglt30_loaderDoc::IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Cglt30_loaderDoc::DaysInMonth(int year, int month)
{
    switch (month) {
    case 2: return IsLeapYear(static_cast<unsigned>(year)) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
    }
}

// Saturates instead of overflowing, so that a divisor built from a loaded
// decimalPoint is never zero.
std::int32_t Cglt30_loaderDoc::IntPow(std::int32_t base, std::int32_t exponent)
{
    if (exponent <= 0)
        return 1;
    if (base >= -1 && base <= 1)
        return (base == -1 && exponent % 2 == 0) ? 1 : base;
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    std::int64_t result = 1;
    // |base| >= 2, so this saturates within 32 steps.
    for (std::int32_t i = 0; i < exponent && result > low && result < high; ++i)
        result = std::clamp(result * base, low, high);
    return static_cast<std::int32_t>(result);
}

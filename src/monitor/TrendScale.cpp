#include "monitor/TrendScale.h"

#include <array>
#include <cmath>
#include <utility>

#include "document/FixedPointText.h"

namespace {

constexpr double kHeadroom = 0.05;      // of the values' span, above and below
constexpr double kFlatRoom = 0.1;       // of a flat series' value, above and below
constexpr double kFlatRelative = 1e-6;  // spans below this share of the values are float noise
constexpr double kTargetDivisions = 5.0;
// Steps of 1, 2, 2.5 and 5 times a power of ten read as round numbers.
constexpr std::array<double, 4> kStepMantissas{1.0, 2.0, 2.5, 5.0};

// The rough step may lie a rounding error above a round one.
double RoundStep(double rough)
{
    constexpr double kTolerance = 1e-9;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double mantissa : kStepMantissas) {
        if (mantissa * power >= rough * (1.0 - kTolerance))
            return mantissa * power;
    }
    return 10.0 * power;
}

// Enough decimals to tell the ticks apart: one more for a step of 2.5.
int DecimalsOf(double step)
{
    const double power = std::floor(std::log10(step));
    const bool halfStep = std::fmod(std::round(step / std::pow(10.0, power - 1.0)), 10.0) != 0.0;
    return std::max(0, static_cast<int>(-power) + (halfStep ? 1 : 0));
}

// The values widened by the headroom, or around a flat value; never across zero
// when the values do not cross it.
std::pair<double, double> PaddedRange(double low, double high)
{
    const double magnitude = std::max(std::fabs(low), std::fabs(high));
    const bool flat = high - low <= magnitude * kFlatRelative;
    const double pad = flat ? (magnitude > 0.0 ? magnitude * kFlatRoom : 1.0) : (high - low) * kHeadroom;
    double lower = low - pad;
    double upper = high + pad;
    if (low >= 0.0 && lower < 0.0 && !flat)
        lower = 0.0;
    if (high <= 0.0 && upper > 0.0 && !flat)
        upper = 0.0;
    return {lower, upper};
}

}  // namespace

TrendScale TrendScaleFor(float low, float high)
{
    if (low > high)
        std::swap(low, high);
    const auto [lower, upper] = PaddedRange(low, high);
    const double step = RoundStep((upper - lower) / kTargetDivisions);
    const double first = std::floor(lower / step);
    const double last = std::ceil(upper / step);
    const int decimals = DecimalsOf(step);

    TrendScale scale{static_cast<float>(first * step), static_cast<float>(last * step), {}, {}};
    for (double n = first; n <= last; ++n) {
        const double tick = n == 0.0 ? 0.0 : n * step;  // no "-0"
        scale.ticks.push_back(static_cast<float>(tick));
        scale.tickTexts.push_back(FixedPointText(tick, decimals));
    }
    return scale;
}

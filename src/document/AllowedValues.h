#pragma once
#include <cstdint>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "document/SettingOptions.h"

// The raw values a parameter may hold, and how to name them to the user.
struct AllowedValues {
    std::function<bool(std::int32_t raw)> allows;
    std::string text;
    // low and high of a range, so that they can be shown scaled.
    std::optional<std::array<std::int32_t, 2>> bounds;

    // Every value.
    static AllowedValues Any();
    // low..high.
    static AllowedValues Range(std::int32_t low, std::int32_t high);
    // The values of a view's list; named as a range where they are one.
    static AllowedValues OneOf(OptionList options);
    // month x 256 + day of a real date in `year`.
    static AllowedValues DateIn(std::int32_t year);
    // hour x 256 + minute, 00:00..23:59.
    static AllowedValues ClockTime();
};

// The limits that the views check typed values against and that a Write checks
// the whole document against (raw values).
namespace limits {
constexpr std::int32_t kMinAddress = 1;
constexpr std::int32_t kMaxAddress = 255;
constexpr std::int32_t kScaleLowMax = 99989;
constexpr std::int32_t kScaleHighMax = 99999;
// The high scaling value lies at least this many counts above the low one.
constexpr std::int32_t kMinScaleSpan = 10;
constexpr std::int32_t kLimiterMin = 1;
constexpr std::int32_t kLimiterMax = 2000;
constexpr std::int32_t kAngleLimit = 100;  // -10.0..10.0 degrees
constexpr std::int32_t kMaxDelay = 10000;  // 1000.0 s
constexpr std::int32_t kMinYear = 2011;
constexpr std::int32_t kMaxYear = 2099;
constexpr std::int32_t kMinCapacity = 1;
constexpr std::int32_t kLog4Capacity = 4000;
constexpr std::int32_t kOtherCapacity = 2000;
constexpr std::int32_t kCoefficientMax = 5000;  // 5.000 kg per kWh
}  // namespace limits

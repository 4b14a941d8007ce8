#pragma once
#include <array>
#include <optional>

// The measurements of one good reading that a trend can plot besides the
// energy. A phase out of the meter's range ("LLLL", "HHHH") has no value.
struct TrendValues {
    float activePower = 0.0F;
    std::array<std::optional<float>, 3> current;  // phases R, S, T
    std::array<std::optional<float>, 3> voltage;
};

#include "monitor/TrendRange.h"

#include <array>
#include <cstddef>

#include "document/FixedPointText.h"

namespace {

struct Band {
    float min;
    float max;
    int decimals;  // of both texts
};

// Positive bands first, then the negative ones, each from zero outwards.
constexpr std::size_t kPositiveBands = 5;
constexpr std::array<Band, 10> kBands{{
    {0.0F, 9.9999F, 4},
    {10.0F, 99.999F, 3},
    {100.0F, 999.99F, 2},
    {1000.0F, 9999.9F, 1},
    {10000.0F, 99999.0F, 0},
    {-1.9999F, 0.0F, 4},
    {-19.999F, -2.0F, 3},
    {-199.99F, -20.0F, 2},
    {-1999.9F, -200.0F, 1},
    {-19999.0F, -2000.0F, 0},
}};

// A value takes the outermost band on its side of zero whose inner bound it reaches.
std::size_t BandIndex(float latest)
{
    if (latest < 0.0F) {
        std::size_t index = kPositiveBands;
        while (index + 1 < kBands.size() && latest <= kBands[index + 1].max)
            ++index;
        return index;
    }
    std::size_t index = 0;
    while (index + 1 < kPositiveBands && latest >= kBands[index + 1].min)
        ++index;
    return index;
}

std::string BoundText(float bound, int decimals)
{
    return FixedPointText(static_cast<double>(bound), decimals);
}

}  // namespace

TrendRange TrendRangeFor(float latest)
{
    const Band& band = kBands[BandIndex(latest)];
    return {band.min, band.max, BoundText(band.min, band.decimals), BoundText(band.max, band.decimals)};
}

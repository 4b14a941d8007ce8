#pragma once
#include <string>

// The vertical range of the trend for the latest value, and the texts of its
// bounds as the window prints them beside the plot.
struct TrendRange {
    float min = 0.0F;
    float max = 0.0F;
    std::string minText;
    std::string maxText;
};

// One of ten fixed bands, a decade wide on either side of zero: the lower bound
// is inclusive for positive values, the upper one for negative values.
TrendRange TrendRangeFor(float latest);

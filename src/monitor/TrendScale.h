#pragma once
#include <string>
#include <vector>

// A vertical range that follows the data: round bounds a few ticks apart, with
// some room above and below the values, and the texts of the ticks.
struct TrendScale {
    float min = 0.0F;
    float max = 0.0F;
    std::vector<float> ticks;  // from min up to max, both included
    std::vector<std::string> tickTexts;
};

// The scale for values from low to high. A flat series (or a single point) gets
// a range around its value, so that it runs through the middle of the plot;
// values that stay on one side of zero get no range on the other side.
TrendScale TrendScaleFor(float low, float high);

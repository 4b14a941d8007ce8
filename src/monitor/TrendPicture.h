#pragma once
#include <cstdint>
#include <optional>
#include <vector>

struct TrendColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const TrendColour&) const = default;
};

// A 1-pixel line from (x1, y1) towards (x2, y2); the end point itself is not drawn.
struct TrendLine {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool operator==(const TrendLine&) const = default;
};

struct TrendCurve {
    TrendColour colour;
    std::vector<TrendLine> segments;
};

// Everything one redraw of a width × height plot puts on it, in drawing order:
// the background with a border in the frame colour, the grid, the middle line in
// the frame colour (on the fixed ten-part grid only), then the curves. Lines may reach outside the plot; the
// painter clips them.
struct TrendPicture {
    int width = 0;
    int height = 0;
    TrendColour background;
    TrendColour frame;
    TrendColour grid;
    std::vector<TrendLine> gridLines;
    std::optional<TrendLine> middleLine;
    std::vector<TrendCurve> curves;  // one per series
};

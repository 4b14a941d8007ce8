#include "monitor/TrendGraph.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kGridDivisions = 10;

// Truncation toward zero that saturates instead of overflowing: a value far
// above a narrow range (a meter whose count restarted) stays far above the plot.
int Truncate(double value)
{
    constexpr double kLimit = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// Rounded positions of the inner grid lines, vertical and horizontal by turns.
std::vector<TrendLine> TenthLines(int width, int height)
{
    std::vector<TrendLine> lines;
    for (int i = 1; i < kGridDivisions; ++i) {
        const double fraction = i * (1.0 / kGridDivisions);
        const int x = Truncate(width * fraction + 0.5);
        const int y = Truncate(height * fraction + 0.5);
        lines.push_back({x, 1, x, height - 1});
        lines.push_back({1, y, width - 1, y});
    }
    return lines;
}

TrendLine MiddleLine(int width, int height)
{
    const int y = Truncate(height / 2.0 + 0.5);
    return {0, y, width, y};
}

// Height of a scaled value above the bottom edge; 0 would fall one row below
// the plot, so it is lifted onto the bottom row.
int CurveHeight(std::int32_t scaled, float yStep)
{
    const int y = Truncate(static_cast<float>(scaled) * yStep);
    return y == 0 ? 1 : y;
}

float StepOf(int length, std::size_t parts) { return static_cast<float>(length) / static_cast<float>(parts); }

}  // namespace

void TrendGraph::SetSeriesColour(std::size_t series, TrendColour colour)
{
    if (series >= m_seriesColours.size())
        m_seriesColours.resize(series + 1);
    m_seriesColours[series] = colour;
}

void TrendGraph::Init(std::int32_t scale, std::size_t points, std::size_t seriesCount)
{
    m_scale = scale;
    m_scaled.assign(seriesCount, std::vector<std::int32_t>(points, kNotDrawn));
    m_raw.assign(seriesCount, std::vector<float>(points, kNoSample));
    m_labels.assign(points, kEmptyLabel);
    m_sampleCount = 0;
}

void TrendGraph::SetBounds(float min, float max) { m_bounds = {min, max}; }

void TrendGraph::AddSample(std::size_t series, float value, const std::string& label)
{
    if (series >= m_raw.size() || m_labels.empty())
        return;
    AdvanceLabels(label);
    PushValue(series, value);
    // Every sample is followed by a redraw, which brings the older points to the current bounds.
    RescaleIfBoundsChanged();
}

void TrendGraph::AddPoint(const std::vector<float>& values, const std::string& label)
{
    if (values.size() != m_raw.size() || m_labels.empty())
        return;
    AdvanceLabels(label);
    for (std::size_t series = 0; series < values.size(); ++series)
        PushValue(series, values[series]);
    RescaleIfBoundsChanged();
}

void TrendGraph::Reset()
{
    for (std::vector<std::int32_t>& scaled : m_scaled)
        std::fill(scaled.begin(), scaled.end(), kNotDrawn);
    for (std::vector<float>& raw : m_raw)
        std::fill(raw.begin(), raw.end(), kNoSample);
    std::fill(m_labels.begin(), m_labels.end(), kEmptyLabel);
    m_sampleCount = 0;
}

TrendPicture TrendGraph::Redraw(int width, int height)
{
    RescaleIfBoundsChanged();
    TrendPicture picture{width, height, m_background, m_frame, m_grid, GridLines(width, height), std::nullopt, {}};
    if (m_valueTicks.empty())
        picture.middleLine = MiddleLine(width, height);
    for (std::size_t series = 0; series < m_scaled.size(); ++series)
        picture.curves.push_back(CurveOf(series, width, height));
    return picture;
}

// The count stops at the last index: from then on every point holds a sample,
// save, once, point 0, which still carries the first sample's label.
std::optional<std::size_t> TrendGraph::FirstSamplePoint() const
{
    if (m_sampleCount == 0)
        return std::nullopt;
    return m_sampleCount < LastIndex() ? m_labels.size() - m_sampleCount : 0;
}

std::string TrendGraph::FirstLabel() const { return m_labels.empty() ? kEmptyLabel : m_labels.front(); }

std::string TrendGraph::LastLabel() const { return m_labels.empty() ? kEmptyLabel : m_labels.back(); }

void TrendGraph::AdvanceLabels(const std::string& label)
{
    // Until the buffer has filled, the oldest label is the first sample's time.
    if (m_sampleCount == 0)
        std::fill(m_labels.begin(), m_labels.end(), label);
    if (m_sampleCount < LastIndex())
        ++m_sampleCount;
    std::shift_left(m_labels.begin(), m_labels.end(), 1);
    m_labels.back() = label;
}

// The oldest point falls out.
void TrendGraph::PushValue(std::size_t series, float value)
{
    std::shift_left(m_scaled[series].begin(), m_scaled[series].end(), 1);
    std::shift_left(m_raw[series].begin(), m_raw[series].end(), 1);
    m_scaled[series].back() = Scaled(value);
    m_raw[series].back() = value;
}

// A value below the range, and so an empty point, is not drawn.
std::int32_t TrendGraph::Scaled(float value) const
{
    const float fraction = (value - m_bounds.min) / (m_bounds.max - m_bounds.min);
    const double scaled = static_cast<double>(fraction) * m_scale;
    return scaled >= 0.0 ? Truncate(scaled) : kNotDrawn;
}

// Scaled values are remade from the raw ones only when the bounds change.
void TrendGraph::RescaleIfBoundsChanged()
{
    if (!m_scaledBounds)
        m_scaledBounds = m_bounds;
    if (m_bounds.min == m_scaledBounds->min && m_bounds.max == m_scaledBounds->max)
        return;
    for (std::size_t series = 0; series < m_raw.size(); ++series)
        std::transform(m_raw[series].begin(), m_raw[series].end(), m_scaled[series].begin(),
                       [this](float raw) { return Scaled(raw); });
    m_scaledBounds = m_bounds;
}

// The ten equal parts, or the vertical tenths with a line at each value tick,
// on the row where a curve at that value runs.
std::vector<TrendLine> TrendGraph::GridLines(int width, int height) const
{
    std::vector<TrendLine> lines = TenthLines(width, height);
    if (m_valueTicks.empty())
        return lines;
    std::erase_if(lines, [](const TrendLine& line) { return line.y1 == line.y2; });
    const float yStep = StepOf(height, static_cast<std::size_t>(m_scale));
    for (float tick : m_valueTicks) {
        const std::int32_t scaled = Scaled(tick);
        const int y = height - CurveHeight(scaled, yStep);
        // The bounds themselves lie on the border.
        if (scaled != kNotDrawn && y > 0 && y < height - 1)
            lines.push_back({1, y, width - 1, y});
    }
    return lines;
}

// Each drawn point starts a segment to the next point; a segment towards an
// empty point drops to the bottom edge.
TrendCurve TrendGraph::CurveOf(std::size_t series, int width, int height) const
{
    const std::vector<std::int32_t>& scaled = m_scaled[series];
    const float xStep = StepOf(width, LastIndex());
    const float yStep = StepOf(height, static_cast<std::size_t>(m_scale));
    const auto x = [xStep](std::size_t j) { return Truncate(static_cast<float>(j) * xStep); };
    TrendCurve curve{ColourOf(series), {}};
    for (std::size_t j = 0; j + 1 < scaled.size(); ++j) {
        if (scaled[j] < 0)
            continue;
        curve.segments.push_back(
            {x(j), height - CurveHeight(scaled[j], yStep), x(j + 1), height - CurveHeight(scaled[j + 1], yStep)});
    }
    return curve;
}

TrendColour TrendGraph::ColourOf(std::size_t series) const
{
    return series < m_seriesColours.size() ? m_seriesColours[series] : TrendColour{};
}

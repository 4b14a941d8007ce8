#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "monitor/TrendPicture.h"

// A fixed-size strip chart: per series the raw values of the last points and
// the same values scaled to 0..scale between the current bounds, plus one time
// label per point. A new sample enters on the right and pushes the oldest out.
class TrendGraph {
public:
    static constexpr float kNoSample = -30000.0F;  // raw value of an empty point
    static constexpr std::int32_t kNotDrawn = -2;  // scaled value of an empty point or one below the range
    static constexpr const char* kEmptyLabel = "--:--:--";

    void SetBackgroundColour(TrendColour colour) { m_background = colour; }
    void SetFrameColour(TrendColour colour) { m_frame = colour; }
    void SetGridColour(TrendColour colour) { m_grid = colour; }
    void SetSeriesColour(std::size_t series, TrendColour colour);

    // Empties every series: `points` points each, scaled values up to `scale`.
    void Init(std::int32_t scale, std::size_t points, std::size_t seriesCount);
    void SetBounds(float min, float max);
    // Horizontal grid lines at these values instead of the ten equal parts and
    // the middle line; none gives the ten parts back.
    void SetValueTicks(std::vector<float> ticks) { m_valueTicks = std::move(ticks); }
    void AddSample(std::size_t series, float value, const std::string& label);
    // One point of every series at once, under one label: values[s] for series s.
    void AddPoint(const std::vector<float>& values, const std::string& label);
    // Empties the curves and labels; the bounds stay.
    void Reset();
    // What a redraw of a width × height plot draws. Scaled values made with
    // other bounds are recomputed first.
    TrendPicture Redraw(int width, int height);

    // The labels of the oldest and the newest point.
    std::string FirstLabel() const;
    std::string LastLabel() const;
    // One label per point, oldest first.
    const std::vector<std::string>& Labels() const { return m_labels; }
    // Samples since the last Reset, counting up to the number of points - 1.
    std::size_t SampleCount() const { return m_sampleCount; }
    // The point of the oldest sample held; none before the first. Samples enter
    // on the right, so until the buffer has filled the points left of it are
    // empty (their labels the first sample's).
    std::optional<std::size_t> FirstSamplePoint() const;
    const std::vector<float>& RawValues(std::size_t series) const { return m_raw.at(series); }
    const std::vector<std::int32_t>& ScaledValues(std::size_t series) const { return m_scaled.at(series); }

private:
    struct Bounds {
        float min;
        float max;
    };

    void AdvanceLabels(const std::string& label);
    void PushValue(std::size_t series, float value);
    std::int32_t Scaled(float value) const;
    void RescaleIfBoundsChanged();
    std::vector<TrendLine> GridLines(int width, int height) const;
    TrendCurve CurveOf(std::size_t series, int width, int height) const;
    TrendColour ColourOf(std::size_t series) const;
    std::size_t LastIndex() const { return m_labels.size() - 1; }

    TrendColour m_background{255, 255, 255};
    TrendColour m_frame;
    TrendColour m_grid;
    std::vector<TrendColour> m_seriesColours;
    std::int32_t m_scale = 1000;
    std::vector<std::vector<std::int32_t>> m_scaled;
    std::vector<std::vector<float>> m_raw;
    std::vector<std::string> m_labels;
    std::size_t m_sampleCount = 0;  // since the last Reset, up to the last index
    Bounds m_bounds{0.0F, 0.0F};
    std::vector<float> m_valueTicks;
    std::optional<Bounds> m_scaledBounds;  // the bounds the scaled values were made with
};

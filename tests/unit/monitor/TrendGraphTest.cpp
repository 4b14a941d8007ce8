#include "monitor/TrendGraph.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "monitor/TrendRange.h"

namespace {

constexpr std::size_t kPoints = 556;
// One pixel per point across and 0.2 pixel per scaled unit up, so that the
// coordinates below read straight from the points and their scaled values.
constexpr int kWidth = 555;
constexpr int kHeight = 200;

// A graph fed as the trend window feeds it: the band of each value first.
class TrendGraphTest : public testing::Test {
protected:
    TrendGraphTest()
    {
        graph.Init(1000, kPoints, 1);
        graph.SetBounds(0.0F, 9.9999F);
    }

    void Add(float value, const std::string& label = "10:00:00")
    {
        const TrendRange range = TrendRangeFor(value);
        graph.SetBounds(range.min, range.max);
        graph.AddSample(0, value, label);
    }
    void AddEmpty() { graph.AddSample(0, TrendGraph::kNoSample, "10:00:00"); }

    std::vector<TrendLine> Segments() { return graph.Redraw(kWidth, kHeight).curves.at(0).segments; }
    std::int32_t Scaled(std::size_t fromNewest) const { return graph.ScaledValues(0)[kPoints - 1 - fromNewest]; }

    TrendGraph graph;
};

TEST_F(TrendGraphTest, FirstSampleLabelsTheWholeBufferAndDrawsNoSegment)
{
    Add(5.0F, "10:00:00");
    EXPECT_EQ(graph.FirstLabel(), "10:00:00");
    EXPECT_EQ(graph.LastLabel(), "10:00:00");
    EXPECT_EQ(Scaled(0), 500);
    EXPECT_TRUE(Segments().empty());
}

TEST_F(TrendGraphTest, KeepsTheLast556SamplesAndTheOldestLabel)
{
    for (int n = 1; n <= 600; ++n)
        Add(static_cast<float>(n) / 100.0F, std::to_string(n));
    EXPECT_EQ(graph.RawValues(0).front(), 45.0F / 100.0F);
    EXPECT_EQ(graph.RawValues(0).back(), 6.0F);
    EXPECT_EQ(graph.FirstLabel(), "45");
    EXPECT_EQ(graph.LastLabel(), "600");
    EXPECT_EQ(Segments().size(), kPoints - 1);
}

TEST_F(TrendGraphTest, RisingIntoTheNextBandDropsTheOlderPoints)
{
    for (int n = 0; n < 3; ++n)
        Add(9.99F);
    Add(10.01F);
    EXPECT_EQ(Scaled(1), TrendGraph::kNotDrawn);  // just below the new range
    EXPECT_EQ(Scaled(0), 0);
    EXPECT_TRUE(Segments().empty());

    Add(11.0F);
    // The bottom of the range is lifted onto the bottom row.
    const std::vector<TrendLine> expected{{554, kHeight - 1, 555, kHeight - 2}};
    EXPECT_EQ(Segments(), expected);
}

TEST_F(TrendGraphTest, FallingIntoTheLowerBandDrawsOlderPointsAboveTheTop)
{
    Add(10.2F);
    Add(10.2F);
    Add(9.8F);
    EXPECT_EQ(Scaled(2), 1020);
    EXPECT_EQ(Scaled(1), 1020);
    EXPECT_EQ(Scaled(0), 980);
    const std::vector<TrendLine> expected{{553, -4, 554, -4}, {554, -4, 555, 4}};
    EXPECT_EQ(Segments(), expected);
}

TEST_F(TrendGraphTest, EmptyPointEndsTheCurveAtTheBottomAndStartsNoSegment)
{
    Add(5.0F);
    AddEmpty();
    Add(5.0F);
    const std::vector<TrendLine> expected{{553, 100, 554, kHeight - 1}};
    EXPECT_EQ(Segments(), expected);
}

// A meter whose count restarted: the old values lie far above the new range.
TEST_F(TrendGraphTest, ValueFarAboveTheRangeSaturates)
{
    Add(5.0e8F);
    Add(5.0e8F);
    Add(1.0F);
    EXPECT_EQ(Scaled(1), std::numeric_limits<std::int32_t>::max());
    EXPECT_LT(Segments().front().y1, 0);
}

TEST_F(TrendGraphTest, ResetEmptiesTheCurveButKeepsTheBounds)
{
    Add(50.0F, "09:59:59");
    Add(50.0F, "10:00:00");
    graph.Reset();
    EXPECT_TRUE(Segments().empty());
    EXPECT_EQ(graph.FirstLabel(), TrendGraph::kEmptyLabel);
    EXPECT_EQ(graph.LastLabel(), TrendGraph::kEmptyLabel);

    graph.AddSample(0, 50.0F, "10:05:00");
    EXPECT_EQ(Scaled(0), 444);  // still scaled to 10..99.999
    EXPECT_EQ(Scaled(1), TrendGraph::kNotDrawn);
    EXPECT_EQ(graph.FirstLabel(), "10:05:00");
}

TEST(TrendGraphGridTest, GridAndMiddleLineAreRoundedToWholePixels)
{
    TrendGraph graph;
    graph.Init(1000, kPoints, 1);
    const TrendPicture picture = graph.Redraw(612, 245);
    ASSERT_EQ(picture.gridLines.size(), 18U);
    EXPECT_EQ(picture.gridLines[0], (TrendLine{61, 1, 61, 244}));
    EXPECT_EQ(picture.gridLines[1], (TrendLine{1, 25, 611, 25}));
    EXPECT_EQ(picture.gridLines[17], (TrendLine{1, 221, 611, 221}));
    EXPECT_EQ(picture.middleLine, (TrendLine{0, 123, 612, 123}));
}

// Bounds that follow the data may move one at a time.
TEST_F(TrendGraphTest, MovingOneBoundRescalesTheStoredPoints)
{
    graph.SetBounds(0.0F, 10.0F);
    graph.AddSample(0, 5.0F, "10:00:00");
    EXPECT_EQ(Scaled(0), 500);
    graph.SetBounds(0.0F, 20.0F);
    graph.Redraw(kWidth, kHeight);
    EXPECT_EQ(Scaled(0), 250);
}

// The phases of one reading share one point and one label.
TEST(TrendGraphSeriesTest, PointOfEverySeriesAdvancesTheLabelsOnce)
{
    TrendGraph graph;
    graph.Init(1000, kPoints, 3);
    graph.SetBounds(0.0F, 100.0F);
    graph.AddPoint({10.0F, 20.0F, TrendGraph::kNoSample}, "10:00:00");
    graph.AddPoint({11.0F, 21.0F, 31.0F}, "10:00:01");
    EXPECT_EQ(graph.SampleCount(), 2U);
    EXPECT_EQ(graph.Labels()[kPoints - 2], "10:00:00");
    EXPECT_EQ(graph.LastLabel(), "10:00:01");
    EXPECT_EQ(graph.RawValues(1)[kPoints - 2], 20.0F);
    EXPECT_EQ(graph.RawValues(2)[kPoints - 2], TrendGraph::kNoSample);
    EXPECT_EQ(graph.ScaledValues(2).back(), 310);

    const TrendPicture picture = graph.Redraw(kWidth, kHeight);
    ASSERT_EQ(picture.curves.size(), 3U);
    EXPECT_EQ(picture.curves[0].segments.size(), 1U);
    EXPECT_TRUE(picture.curves[2].segments.empty());  // its older point is empty
}

// Ticks at 0, 2.5, ... 10 of a 0..10 range: lines at the three inner ones, on
// the rows where a curve at those values runs; the bounds lie on the border.
TEST(TrendGraphGridTest, ValueTicksReplaceTheHorizontalTenthsAndTheMiddleLine)
{
    TrendGraph graph;
    graph.Init(1000, kPoints, 1);
    graph.SetBounds(0.0F, 10.0F);
    graph.SetValueTicks({0.0F, 2.5F, 5.0F, 7.5F, 10.0F});
    const TrendPicture picture = graph.Redraw(kWidth, kHeight);
    EXPECT_FALSE(picture.middleLine);
    std::vector<TrendLine> horizontal;
    for (const TrendLine& line : picture.gridLines) {
        if (line.y1 == line.y2)
            horizontal.push_back(line);
    }
    const std::vector<TrendLine> expected{
        {1, 150, kWidth - 1, 150}, {1, 100, kWidth - 1, 100}, {1, 50, kWidth - 1, 50}};
    EXPECT_EQ(horizontal, expected);
    EXPECT_EQ(picture.gridLines.size(), 9U + 3U);
}

}  // namespace

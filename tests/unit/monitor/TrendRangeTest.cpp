/*
 * Checks which fixed axis band a trend gets for its latest value, as numbers and as the texts that
 * go with them. Each row holds one value and its expected band; the single test body passes the
 * value to TrendRangeFor and compares all four results. Rows lie on and beside the band edges,
 * where a wrong comparison would show, and go out to 2.0e9 either way, where the outermost bands
 * still apply.
 */
#include "monitor/TrendRange.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CaseName.h"

namespace {

struct BandCase {
    float latest;
    float min;
    float max;
    const char* minText;
    const char* maxText;
};

// What the case is, as its test name and in failure reports.
std::string NameOf(const BandCase& c) { return "latest_" + DecimalName(c.latest); }

void PrintTo(const BandCase& c, std::ostream* os) { *os << NameOf(c); }

class TrendRangeTest : public testing::TestWithParam<BandCase> {};

TEST_P(TrendRangeTest, PicksTheBandOfTheLatestValue)
{
    const BandCase& c = GetParam();
    const TrendRange range = TrendRangeFor(c.latest);
    // Compared exactly, not within a tolerance: a bound computed with a rounding error would
    // differ from a literal such as 9.9999F and fail.
    EXPECT_EQ(range.min, c.min);
    EXPECT_EQ(range.max, c.max);
    EXPECT_EQ(range.minText, c.minText);
    EXPECT_EQ(range.maxText, c.maxText);
}

// Steps one float towards zero, so "below" means smaller in magnitude: 10 gives a value just under
// 10, while -2 gives one just above -2, which still belongs to the band from -1.9999 to 0.
float JustBelow(float edge) { return std::nextafter(edge, 0.0F); }

INSTANTIATE_TEST_SUITE_P(Edges, TrendRangeTest,
                         testing::Values(BandCase{0.0F, 0.0F, 9.9999F, "0.0000", "9.9999"},
                                         BandCase{-0.0F, 0.0F, 9.9999F, "0.0000", "9.9999"},
                                         BandCase{9.99F, 0.0F, 9.9999F, "0.0000", "9.9999"},
                                         BandCase{JustBelow(10.0F), 0.0F, 9.9999F, "0.0000", "9.9999"},
                                         BandCase{10.0F, 10.0F, 99.999F, "10.000", "99.999"},
                                         BandCase{JustBelow(100.0F), 10.0F, 99.999F, "10.000", "99.999"},
                                         BandCase{100.0F, 100.0F, 999.99F, "100.00", "999.99"},
                                         BandCase{1000.0F, 1000.0F, 9999.9F, "1000.0", "9999.9"},
                                         BandCase{JustBelow(10000.0F), 1000.0F, 9999.9F, "1000.0", "9999.9"},
                                         BandCase{10000.0F, 10000.0F, 99999.0F, "10000", "99999"},
                                         BandCase{2.0e9F, 10000.0F, 99999.0F, "10000", "99999"},
                                         BandCase{-0.5F, -1.9999F, 0.0F, "-1.9999", "0.0000"},
                                         BandCase{JustBelow(-2.0F), -1.9999F, 0.0F, "-1.9999", "0.0000"},
                                         BandCase{-2.0F, -19.999F, -2.0F, "-19.999", "-2.000"},
                                         BandCase{JustBelow(-20.0F), -19.999F, -2.0F, "-19.999", "-2.000"},
                                         BandCase{-20.0F, -199.99F, -20.0F, "-199.99", "-20.00"},
                                         BandCase{-200.0F, -1999.9F, -200.0F, "-1999.9", "-200.0"},
                                         BandCase{-2000.0F, -19999.0F, -2000.0F, "-19999", "-2000"},
                                         BandCase{-2.0e9F, -19999.0F, -2000.0F, "-19999", "-2000"}),
                         [](const testing::TestParamInfo<BandCase>& row) { return NameOf(row.param); });

}  // namespace

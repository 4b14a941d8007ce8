/*
 * Checks the axis scale computed from a low and a high value: its tick values, their texts and its
 * two bounds. Each row lists the expected tick texts, and the test body derives the remaining
 * checks from them and from the inputs. The bounds must equal the first and last tick both as
 * numbers and as read back from the texts, so the labels never disagree with the plot.
 */
#include "monitor/TrendScale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseName.h"

namespace {

struct ScaleCase {
    const char* what;
    float low;
    float high;
    std::vector<std::string> ticks;  // the first is the lower bound, the last the upper one
};

// gtest calls this for failure reports; without it the case would be dumped as raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.what; }

class TrendScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(TrendScaleTest, RoundTicksAroundTheValues)
{
    const ScaleCase& c = GetParam();
    const TrendScale scale = TrendScaleFor(c.low, c.high);
    EXPECT_EQ(scale.tickTexts, c.ticks);
    // Ends the test on a mismatch, since the checks below pair the first and last text with the
    // first and last tick.
    ASSERT_EQ(scale.ticks.size(), scale.tickTexts.size());
    EXPECT_EQ(std::stof(scale.tickTexts.front()), scale.min);
    EXPECT_EQ(std::stof(scale.tickTexts.back()), scale.max);
    EXPECT_EQ(scale.ticks.front(), scale.min);
    EXPECT_EQ(scale.ticks.back(), scale.max);
    // The values lie inside the plot; only zero may lie on the bottom edge, as
    // the floor of values that never go below it.
    const float lowest = std::min(c.low, c.high);
    // A flat zero passes by the first half, as -1 is below 0; the range from 0 to 1.0e9 passes by
    // the second.
    EXPECT_TRUE(scale.min < lowest || (lowest == 0.0F && scale.min == 0.0F)) << scale.min;
    EXPECT_GT(scale.max, std::max(c.low, c.high));
}

// The upper bound must lie strictly above the values, so 1 to 100 in steps of 25 runs on to 125.
// Likewise -50 to -10 starts at -60 and ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrendScaleTest,
    testing::Values(
        ScaleCase{"flat at zero", 0.0F, 0.0F, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
        ScaleCase{"one point or a flat voltage", 230.0F, 230.0F, {"200", "210", "220", "230", "240", "250", "260"}},
        ScaleCase{"flat small current", 0.5F, 0.5F, {"0.44", "0.46", "0.48", "0.50", "0.52", "0.54", "0.56"}},
        ScaleCase{"negative power stays below zero", -50.0F, -10.0F, {"-60", "-50", "-40", "-30", "-20", "-10", "0"}},
        ScaleCase{"across zero, steps of 2.5", -3.0F, 7.0F, {"-5.0", "-2.5", "0.0", "2.5", "5.0", "7.5"}},
        ScaleCase{"high and low swapped", 7.0F, -3.0F, {"-5.0", "-2.5", "0.0", "2.5", "5.0", "7.5"}},
        ScaleCase{"positive values start at zero", 1.0F, 100.0F, {"0", "25", "50", "75", "100", "125"}},
        ScaleCase{"tiny range",
                  0.001F,
                  0.002F,
                  {"0.00075", "0.00100", "0.00125", "0.00150", "0.00175", "0.00200", "0.00225"}},
        ScaleCase{"huge range", 0.0F, 1.0e9F, {"0", "250000000", "500000000", "750000000", "1000000000", "1250000000"}},
        ScaleCase{"narrow range far from zero", 10.62F, 11.14F, {"10.4", "10.6", "10.8", "11.0", "11.2"}}),
    NamedBy<&ScaleCase::what>());

}  // namespace

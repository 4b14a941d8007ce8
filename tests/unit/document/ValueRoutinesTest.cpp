/*
 * Checks the document's value routines against fixed numbers: scaling between shown and raw
 * values, number formats, typed text, alarm limits, current ranges, month lengths and integer
 * powers. The larger suites are tables: a row holds the inputs and the expected result, NameOf
 * turns the inputs into the test's name, and the test body copies them into a new document and
 * calls one method. Documents are not shared between tests, so whatever a body leaves unset keeps
 * its default, and several expected values rest on those defaults.
 */
#include "document/Cglt30_loaderDoc.h"

#include <gtest/gtest.h>

#include <limits>

#include "CaseName.h"

namespace {

// The ceiling that ToRaw and IntPow must stop at instead of overflowing.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The raw value is the number times ten to the power of decimals, cut to an integer. A decimals of
// 99 stands for the document's decimalPoint, which matters only in those rows.
struct ToRawCase {
    float number;
    std::int16_t decimals;
    std::int32_t decimalPoint;
    std::int32_t raw;
};

// What the case is, as its test name and in failure reports.
std::string NameOf(const ToRawCase& c)
{
    // GoogleTest needs names that are unique within a suite, so a new row must differ from the
    // others in at least one of these three inputs.
    return DecimalName(c.number) + "_to_" + IntegerName(c.decimals) + "_decimals_point_" +
        IntegerName(c.decimalPoint);
}

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct; otherwise a failure would print the row's bytes.
void PrintTo(const ToRawCase& c, std::ostream* os) { *os << NameOf(c); }

class ToRawTest : public testing::TestWithParam<ToRawCase> {};

TEST_P(ToRawTest, ScalesInSinglePrecisionAndTruncates)
{
    const ToRawCase& c = GetParam();
    Cglt30_loaderDoc doc;
    doc.decimalPoint = c.decimalPoint;
    EXPECT_EQ(doc.ToRaw(c.number, c.decimals), c.raw);
}

// Truncation goes toward zero, so -3.7 gives -3 and not -4. A negative count acts as 0, which
// turns 1.5 into 1. The limit of 4 holds for a count passed in but not for a decimalPoint reached
// through 99: with 60 the last row saturates, where a limit of 4 would give 15000.
INSTANTIATE_TEST_SUITE_P(Cases, ToRawTest,
                         testing::Values(ToRawCase{1.5f, 1, 3, 15}, ToRawCase{-1.5f, 1, 3, -15},
                                         // 0.01f x 100 is just below 1 in double; single precision rounds it up.
                                         ToRawCase{0.01f, 2, 3, 1},
                                         // ... while here the single-precision product stays below 53.
                                         ToRawCase{0.53f, 2, 3, 52},
                                         ToRawCase{12.3456f, 7, 3, 123456},  // counts above 4 use 4
                                         ToRawCase{5.0f, 99, 3, 5000},       // 99 = decimalPoint
                                         ToRawCase{-3.7f, 0, 3, -3}, ToRawCase{1.5f, -2, 3, 1},
                                         ToRawCase{1e30f, 2, 3, kMax},     // saturates
                                         ToRawCase{1.5f, 99, 60, kMax}),  // absurd loaded decimalPoint
                         [](const testing::TestParamInfo<ToRawCase>& row) { return NameOf(row.param); });

// The inverse of ToRaw, with the same meaning of 99: 5000 with a decimalPoint of 3 is 5000 / 1000
// = 5.
TEST(FromRawTest, DividesByThePowerOfTen)
{
    Cglt30_loaderDoc doc;
    doc.decimalPoint = 3;
    EXPECT_FLOAT_EQ(doc.FromRaw(-15, 1), -1.5f);
    EXPECT_FLOAT_EQ(doc.FromRaw(5000, 99), 5.0f);
    EXPECT_FLOAT_EQ(doc.FromRaw(7, 0), 7.0f);
    EXPECT_FLOAT_EQ(doc.FromRaw(12345, 6), 0.012345f);  // not limited to 4 decimals
}

// The precision must remain a single digit from 0 to 9. A count passed in is held to 0 to 4, so -3
// gives 0 and 7 gives 4.
TEST(ValueFormatTest, BuildsOneDigitFormats)
{
    Cglt30_loaderDoc doc;
    doc.decimalPoint = 2;
    EXPECT_EQ(doc.ValueFormat(99), "%.2f");
    EXPECT_EQ(doc.ValueFormat(-3), "%.0f");
    EXPECT_EQ(doc.ValueFormat(7), "%.4f");
    EXPECT_EQ(doc.ValueFormat(1), "%.1f");
    // A loaded decimalPoint out of range must not make a malformed printf format.
    doc.decimalPoint = -1;
    // A decimalPoint reached through 99 has the wider range 0 to 9: -1 becomes 0 here, and 12
    // becomes 9 below, not 4.
    EXPECT_EQ(doc.ValueFormat(99), "%.0f");
    doc.decimalPoint = 12;
    EXPECT_EQ(doc.ValueFormat(99), "%.9f");
}

// Joins the two routines above: 12345 with 99 is divided by 100 and printed with two decimals.
// Trailing zeros stay, so 10050 reads 100.50.
TEST(ValueFormatTest, ValueTextPrintsAsTheFormatSays)
{
    Cglt30_loaderDoc doc;
    doc.decimalPoint = 2;
    EXPECT_EQ(doc.ValueText(12345, 99), "123.45");
    EXPECT_EQ(doc.ValueText(10050, 2), "100.50");
    EXPECT_EQ(doc.ValueText(-15, 1), "-1.5");
    EXPECT_EQ(doc.ValueText(7, 0), "7");
}

// The limits are raw values, in the scale that decimals gives: with 2 decimals a high of 200
// admits texts up to 2.00. An error of true means that the text is refused, for its syntax or its
// range.
struct CheckCase {
    const char* text;
    std::int32_t low;
    std::int32_t high;
    std::int16_t decimals;
    bool error;
};

// What the case is, as its test name and in failure reports.
std::string NameOf(const CheckCase& c)
{
    return SpelledName(c.text) + "_in_" + IntegerName(c.low) + "_to_" + IntegerName(c.high) + "_with_" +
        IntegerName(c.decimals) + "_decimals";
}

void PrintTo(const CheckCase& c, std::ostream* os) { *os << NameOf(c); }

class CheckValueTextTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckValueTextTest, FlagsSyntaxAndRangeErrors)
{
    const CheckCase& c = GetParam();
    Cglt30_loaderDoc doc;  // decimalPoint 3
    // The text is streamed in quotes so that blanks around it and an empty text show in a failure.
    EXPECT_EQ(doc.CheckValueText(c.text, c.low, c.high, c.decimals), c.error) << '"' << c.text << '"';
}

// Blanks around the number pass, but not inside it. Digits after the point may not outnumber the
// decimals, and with 0 decimals even a bare point is refused. A lone minus is an error, while "-."
// and "." pass. The range is checked on the truncated raw value: 2.01 becomes 201, above 200, and
// 0.53 becomes 52, just below the low limit of 53. The long row of nines must count as out of
// range and not wrap round into it.
INSTANTIATE_TEST_SUITE_P(Cases, CheckValueTextTest,
                         testing::Values(CheckCase{" 1.25 ", 0, 200, 2, false}, CheckCase{"1.255", 0, 200, 2, true},
                                         CheckCase{"1-2", 0, 200, 2, true}, CheckCase{"-", 0, 200, 2, true},
                                         CheckCase{"", 1, 255, 0, true},  // converts to 0
                                         CheckCase{"", 0, 255, 0, false}, CheckCase{"5.", 0, 255, 0, true},
                                         CheckCase{"5.", 0, 255, 1, false}, CheckCase{"-.", -100, 100, 2, false},
                                         CheckCase{".", 0, 100, 2, false}, CheckCase{"1.2.3", 0, 20000, 4, true},
                                         CheckCase{"+5", 0, 200, 0, true}, CheckCase{"1 2", 0, 200, 0, true},
                                         CheckCase{"1,5", 0, 200, 1, true}, CheckCase{"1a", 0, 200, 0, true},
                                         CheckCase{"-1.5", -15, 15, 1, false}, CheckCase{"-1.6", -15, 15, 1, true},
                                         CheckCase{"2.01", 0, 200, 2, true}, CheckCase{"0.53", 53, 100, 2, true},
                                         CheckCase{"1.234", 0, 5000, 99, false}, CheckCase{"1.2345", 0, 5000, 99, true},
                                         CheckCase{"99999999999999999999999999999999999999999", 0, 200, 0, true}),
                         [](const testing::TestParamInfo<CheckCase>& row) { return NameOf(row.param); });

// The first five fields are what GetAlarmLimits depends on: the mode as its argument, the others
// as document fields. The limits are raw values to be read with their own decimals.
struct AlarmCase {
    std::int16_t mode;
    std::int32_t voltageRange;
    std::int32_t scaleLow;
    std::int32_t scaleHigh;
    std::int32_t decimalPoint;
    AlarmLimits limits;
};

// What the case is, as its test name and in failure reports.
std::string NameOf(const AlarmCase& c)
{
    return "mode_" + IntegerName(c.mode) + "_voltage_range_" + IntegerName(c.voltageRange) + "_scale_" +
        IntegerName(c.scaleLow) + "_to_" + IntegerName(c.scaleHigh) + "_point_" + IntegerName(c.decimalPoint);
}

void PrintTo(const AlarmCase& c, std::ostream* os) { *os << NameOf(c); }

class GetAlarmLimitsTest : public testing::TestWithParam<AlarmCase> {};

TEST_P(GetAlarmLimitsTest, PicksTheModesLimits)
{
    const AlarmCase& c = GetParam();
    Cglt30_loaderDoc doc;
    doc.voltageRange = c.voltageRange;
    doc.currentScaleLow = c.scaleLow;
    doc.currentScaleHigh = c.scaleHigh;
    doc.decimalPoint = c.decimalPoint;
    const AlarmLimits limits = doc.GetAlarmLimits(c.mode);
    // Compared member by member, so that a failure tells which of the three is wrong.
    EXPECT_EQ(limits.low, c.limits.low);
    EXPECT_EQ(limits.high, c.limits.high);
    EXPECT_EQ(limits.decimals, c.limits.decimals);
}

// The voltage limit doubles with each range: 1400, 2800, 5600. The current limit is rounded, not
// cut: 4545 x 1.1 is 4999.5 and gives 5000. The power column follows currentScaleHigh /
// 10^decimalPoint: 5999 with 3 decimals is 5.999 and keeps 4 decimals, while 6000 is 6 and moves
// to the next column with 3. The other boundaries belong to the lower column: 50 and 600 stay, 51
// and 601 move on.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetAlarmLimitsTest,
    testing::Values(
        // voltage alarms
        AlarmCase{1, 0, 0, 5000, 3, {0, 1400, 1}}, AlarmCase{2, 1, 0, 5000, 3, {0, 2800, 1}},
        AlarmCase{1, 2, 0, 5000, 3, {0, 5600, 1}},
        // current alarms: factor 1.1 in single precision, applied in double
        AlarmCase{3, 0, 100, 5000, 3, {100, 5500, 3}}, AlarmCase{4, 0, 0, 4545, 2, {0, 5000, 2}},
        // power alarms: column by the full-scale current, at each boundary
        AlarmCase{5, 0, 0, 5000, 3, {-19999, 30000, 4}}, AlarmCase{5, 0, 0, 60000, 1, {-19999, 42000, 1}},
        AlarmCase{6, 1, 0, 5999, 3, {-19999, 60000, 4}}, AlarmCase{6, 1, 0, 6000, 3, {-19999, 60000, 3}},
        AlarmCase{5, 1, 0, 500, 1, {-19999, 60000, 3}}, AlarmCase{5, 1, 0, 510, 1, {-12000, 12000, 2}},
        AlarmCase{5, 2, 0, 2000, 1, {-12000, 48000, 2}}, AlarmCase{5, 2, 0, 4000, 1, {-19999, 96000, 2}},
        AlarmCase{5, 2, 0, 600, 0, {-14400, 14400, 1}}, AlarmCase{5, 2, 0, 601, 0, {-16800, 16800, 0}},
        // other modes
        AlarmCase{0, 0, 0, 5000, 3, {0, 0, 1}}, AlarmCase{7, 0, 0, 5000, 3, {0, 0, 1}},
        // unchecked values from a file: no table overrun, no division by zero
        AlarmCase{5, 3, 0, 5000, 3, {0, 0, 1}}, AlarmCase{1, -1, 0, 5000, 3, {0, 0, 1}},
        AlarmCase{5, 0, 0, 5000, 40, {-19999, 30000, 4}},
        AlarmCase{5, 0, 0, std::numeric_limits<std::int32_t>::min(), 0, {-19999, 30000, 4}}),
    [](const testing::TestParamInfo<AlarmCase>& row) { return NameOf(row.param); });

TEST(AlarmSetValueTest, HighAlarmsTakeTheHighLimitLowAlarmsTheLow)
{
    Cglt30_loaderDoc doc;
    // Not 0, so that a low limit taken from the scale can be told from the 0 of a mode without
    // limits.
    doc.currentScaleLow = 10;
    doc.doMode = {1, 4, 7};
    // Filled with a value that no mode yields, so an output that the refresh skips would show;
    // even mode 7 must be overwritten, with 0.
    doc.doSetValue = {9, 9, 9};
    doc.RefreshAlarmSetValues();
    EXPECT_EQ(doc.doSetValue, (std::array<std::int32_t, 3>{1400, 10, 0}));

    doc.doMode[2] = 3;
    doc.doLatching = {1, 1, 1};
    // The argument counts outputs from 0. Only that output gets a new set value, 5000 x 1.1 =
    // 5500, and loses its latching; the other two keep theirs.
    doc.ResetAlarmOutput(2);
    EXPECT_EQ(doc.doSetValue[2], 5500);
    EXPECT_EQ(doc.doLatching, (std::array<std::int32_t, 3>{1, 1, 0}));
}

// Apart from the range itself, the fields are what the change must leave in the document; the one
// angle is expected in all three phases' entries.
struct RangeCase {
    std::int32_t range;
    std::int32_t high;
    std::int32_t decimals;
    std::int32_t angle;
    std::int32_t alarmHigh;  // set value of a high current alarm
};

// What the case is, as its test name and in failure reports.
std::string NameOf(const RangeCase& c) { return "range_" + IntegerName(c.range); }

void PrintTo(const RangeCase& c, std::ostream* os) { *os << NameOf(c); }

class OnCurrentRangeChangedTest : public testing::TestWithParam<RangeCase> {};

TEST_P(OnCurrentRangeChangedTest, TakesTheRangesScalingAnglesAndSetValues)
{
    const RangeCase& c = GetParam();
    Cglt30_loaderDoc doc;
    // A leftover low scale that the change has to clear.
    doc.currentScaleLow = 7;
    doc.doMode = {3, 0, 4};
    doc.currentRange = c.range;
    EXPECT_EQ(doc.OnCurrentRangeChanged(), 0);
    EXPECT_EQ(doc.currentScaleLow, 0);
    EXPECT_EQ(doc.currentScaleHigh, c.high);
    EXPECT_EQ(doc.decimalPoint, c.decimals);
    EXPECT_EQ(doc.pfCorrectionAngle, (std::array<std::int32_t, 3>{c.angle, c.angle, c.angle}));
    // The set values must be worked out after the new scale is in place: range 2 gives 1000 x 1.1
    // = 1100, where the old high scale of 5000 would give 5500. Likewise mode 4 takes the new low
    // scale 0, not the 7 set above.
    EXPECT_EQ(doc.doSetValue, (std::array<std::int32_t, 3>{c.alarmHigh, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Ranges, OnCurrentRangeChangedTest,
                         testing::Values(RangeCase{0, 5000, 3, -15, 5500}, RangeCase{1, 5000, 2, -14, 5500},
                                         RangeCase{2, 1000, 1, -7, 1100}, RangeCase{3, 2000, 1, -3, 2200},
                                         RangeCase{4, 4000, 1, -1, 4400}, RangeCase{5, 6000, 1, 0, 6600}),
                         [](const testing::TestParamInfo<RangeCase>& row) { return NameOf(row.param); });

TEST(OnCurrentRangeChangedTest, UnknownRangeChangesNothing)
{
    Cglt30_loaderDoc doc;
    doc.currentRange = 6;
    doc.currentScaleHigh = 1234;
    // The return value is 0 here as well, so it does not tell a known range from an unknown one.
    EXPECT_EQ(doc.OnCurrentRangeChanged(), 0);
    EXPECT_EQ(doc.currentScaleHigh, 1234);
    EXPECT_EQ(doc.decimalPoint, 3);
}

// Covers the century rule: 1900 is no leap year, 2000 is one. A month outside the calendar, such
// as 13, yields 31.
TEST(CalendarTest, DaysInMonth)
{
    const struct {
        int year, month, days;
    } cases[] = {{1900, 2, 28}, {2000, 2, 29},  {2012, 2, 29}, {2011, 2, 28}, {2011, 13, 31},
                 {2011, 4, 30}, {2011, 11, 30}, {2011, 1, 31}, {2011, 12, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(Cglt30_loaderDoc::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// Exponents of 0 and below give 1, and a negative base keeps its sign under an odd exponent.
// Saturation depends on the result, not on the exponent: 10 to the 12th stops at kMax, while 1
// raised to kMax is still 1.
TEST(IntPowTest, RaisesAndSaturates)
{
    EXPECT_EQ(Cglt30_loaderDoc::IntPow(10, 3), 1000);
    EXPECT_EQ(Cglt30_loaderDoc::IntPow(10, 0), 1);
    EXPECT_EQ(Cglt30_loaderDoc::IntPow(10, -2), 1);
    EXPECT_EQ(Cglt30_loaderDoc::IntPow(-1, 3), -1);
    EXPECT_EQ(Cglt30_loaderDoc::IntPow(-2, 3), -8);
    EXPECT_EQ(Cglt30_loaderDoc::IntPow(10, 12), kMax);
    EXPECT_EQ(Cglt30_loaderDoc::IntPow(1, kMax), 1);
}

}  // namespace

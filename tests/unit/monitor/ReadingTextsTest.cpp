/*
 * Checks how one set of raw meter registers becomes display texts, a CSV row, an energy caption
 * and the values for the trend. Each parameterized case feeds either registers or a failed reading
 * through ReadingTexts and compares the results with literal expectations. A separate test takes
 * the marker registers again and looks at the numeric phase values, which must be absent where the
 * display shows a marker.
 */
#include <gtest/gtest.h>

#include <optional>

#include "CaseName.h"
#include "document/Cglt30_loaderDoc.h"
#include "monitor/MonitorCsvFile.h"
#include "monitor/MonitoredMeter.h"
#include "monitor/ReadingTexts.h"

namespace {

// In a current or voltage register this shows as LLLL and kHigh as HHHH, while the file row keeps
// the raw integer. A failed reading also writes this number into its value columns.
constexpr std::int32_t kLow = INT32_MIN;   // 0x80000000
constexpr std::int32_t kHigh = INT32_MAX;  // 0x7FFFFFFF

struct ReadingCase {
    const char* what;
    std::optional<ReadingTexts::Registers> raw;  // none: the reading failed
    const char* display;  // co2|energy|active|reactive|current R|S|T|voltage R|S|T|power factor|frequency
    // Column order differs from the display: a unit flag (0 kWh, 1 MWh) follows the energy, and
    // CO2 comes last.
    const char* row;
    const char* caption;
    float energy;  // what the trend gets
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadingCase.
void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.what; }

std::string Joined(const MonitorTexts& t)
{
    std::string text = t.co2 + "|" + t.energy + "|" + t.activePower + "|" + t.reactivePower;
    for (const std::string& s : t.current)
        text += "|" + s;
    for (const std::string& s : t.voltage)
        text += "|" + s;
    return text + "|" + t.powerFactor + "|" + t.frequency;
}

class ReadingTextsTest : public testing::TestWithParam<ReadingCase> {};

// Meter decimal counts: currents 3, powers 2; the document's CO2 coefficient is 0.378 kg/kWh.
TEST_P(ReadingTextsTest, DisplayTextsAndFileRow)
{
    const Cglt30_loaderDoc document;
    const ReadingCase& c = GetParam();
    // The empty optional must not be dereferenced, so it takes the Failed() path. The decimals 3
    // and 2 turn 10500 into 10.500 and 1234 into 12.34.
    const ReadingTexts texts = c.raw ? ReadingTexts::FromRegisters(MonitoredMeter::Of(document), *c.raw, 3, 2) : ReadingTexts::Failed();
    std::tm tick{};
    // std::tm counts years from 1900 and months from 0, so 124 and 2 give 2024/03.
    tick.tm_year = 124;
    tick.tm_mon = 2;
    tick.tm_mday = 5;
    tick.tm_hour = 14;
    tick.tm_min = 8;
    tick.tm_sec = 1;
    EXPECT_EQ(Joined(texts.display), c.display);
    EXPECT_EQ(MonitorCsvFile::Row(tick, texts.file), c.row);
    EXPECT_EQ(texts.caption, c.caption);
    EXPECT_EQ(texts.energy, c.energy);
}

// The last register holds the energy decimals in its low half and the unit in its high half:
// 0x00010002 makes 123456 into 1234.56 MWh. CO2 is then 1234.56 * 1000 * 0.378 = 466663.68,
// expected as 466663.688 because floats there are 0.03125 apart. Likewise -21474836.48 becomes
// -21474836.00, as floats of that size are 2 apart.
INSTANTIATE_TEST_SUITE_P(
    Readings, ReadingTextsTest,
    testing::Values(
        ReadingCase{"kWh without markers",
                    ReadingTexts::Registers{1234, -120, 10500, 10400, 10600, 2001, 2003, 1998, 98, 500, 12345, 1},
                    "466.641|1234.5|12.34|-1.20|10.500|10.400|10.600|200.1|200.3|199.8|0.98|50.0",
                    "2024/03/05 14:08:01,1234.5,0,12.34,-1.20,10.500,10.400,10.600,200.1,200.3,199.8,0.98,50.0,"
                    "466.641,",
                    "積算電力 ( kWh )", 1234.5F},
        ReadingCase{"markers of currents and voltages",
                    ReadingTexts::Registers{1234, -120, kLow, kHigh, 10600, kHigh, 2003, kLow, 98, 500, 12345, 1},
                    "466.641|1234.5|12.34|-1.20|LLLL|HHHH|10.600|HHHH|200.3|LLLL|0.98|50.0",
                    "2024/03/05 14:08:01,1234.5,0,12.34,-1.20,-2147483648,2147483647,10.600,2147483647,200.3,"
                    "-2147483648,0.98,50.0,466.641,",
                    "積算電力 ( kWh )", 1234.5F},
        ReadingCase{"failed reading", std::nullopt,
                    "ERROR|ERROR|ERROR|ERROR|ERROR|ERROR|ERROR|ERROR|ERROR|ERROR|ERROR|ERROR",
                    "2024/03/05 14:08:01,-2147483648,0,-2147483648,-2147483648,-2147483648,-2147483648,-2147483648,"
                    "-2147483648,-2147483648,-2147483648,-2147483648,-2147483648,-2147483648,",
                    "", 0.0F},
        ReadingCase{
            "MWh with two decimals: CO2 per MWh",
            ReadingTexts::Registers{1234, -120, 10500, 10400, 10600, 2001, 2003, 1998, 98, 500, 123456, 0x00010002},
            "466663.688|1234.56|12.34|-1.20|10.500|10.400|10.600|200.1|200.3|199.8|0.98|50.0",
            "2024/03/05 14:08:01,1234.56,1,12.34,-1.20,10.500,10.400,10.600,200.1,200.3,199.8,0.98,50.0,"
            "466663.688,",
            "積算電力 ( MWh )", 1234.56F},
        ReadingCase{"energy with 7 decimals is printed with 4",
                    ReadingTexts::Registers{1234, -120, 10500, 10400, 10600, 2001, 2003, 1998, 98, 500, 123456789, 7},
                    "4.667|12.3457|12.34|-1.20|10.500|10.400|10.600|200.1|200.3|199.8|0.98|50.0",
                    "2024/03/05 14:08:01,12.3457,0,12.34,-1.20,10.500,10.400,10.600,200.1,200.3,199.8,0.98,50.0,4.667,",
                    "積算電力 ( kWh )", 12.345679F},
        ReadingCase{"power factor 0x80000000 is a number",
                    ReadingTexts::Registers{1234, -120, 10500, 10400, 10600, 2001, 2003, 1998, kLow, 500, 12345, 1},
                    "466.641|1234.5|12.34|-1.20|10.500|10.400|10.600|200.1|200.3|199.8|-21474836.00|50.0",
                    "2024/03/05 14:08:01,1234.5,0,12.34,-1.20,10.500,10.400,10.600,200.1,200.3,199.8,-21474836.00,"
                    "50.0,466.641,",
                    "積算電力 ( kWh )", 1234.5F}),
    NamedBy<&ReadingCase::what>());

// What the trend plots besides the energy: the values of the texts, with no
// value where a phase shows a marker.
TEST(ReadingValuesTest, TrendValuesFollowTheTextsAndSkipMarkers)
{
    const Cglt30_loaderDoc document;
    // Currents R and S and voltages R and T carry markers, leaving 10600 / 1000 = 10.6 and 2003 /
    // 10 = 200.3 as the only phase values.
    const ReadingTexts texts = ReadingTexts::FromRegisters(
        MonitoredMeter::Of(document), ReadingTexts::Registers{1234, -120, kLow, kHigh, 10600, kHigh, 2003, kLow, 98, 500, 12345, 1}, 3, 2);
    EXPECT_EQ(texts.values.activePower, 12.34F);
    EXPECT_EQ(texts.values.current, (std::array<std::optional<float>, 3>{std::nullopt, std::nullopt, 10.6F}));
    EXPECT_EQ(texts.values.voltage, (std::array<std::optional<float>, 3>{std::nullopt, 200.3F, std::nullopt}));
}

}  // namespace

// Files, meters and the views take numbers with a decimal point, whatever
// decimal separator the user's locale has.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "DecimalCommaLocale.h"
#include "cli/ShowCommand.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/ParameterList.h"
#include "monitor/MonitorCsvFile.h"
#include "monitor/MonitoredMeter.h"
#include "monitor/ReadingTexts.h"
#include "monitor/TrendRange.h"

namespace {

// Skips each test when the locale member reports a reason for it, since passing without a decimal
// comma in force would prove nothing.
class DecimalPointTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!locale_.Skipped().empty())
            GTEST_SKIP() << locale_.Skipped();
    }

    // Declared before doc_, so it is constructed first and destroyed last, and the document lives
    // wholly inside its lifetime.
    DecimalCommaLocale locale_;
    Cglt30_loaderDoc doc_;
};

TEST_F(DecimalPointTest, ValueTextsAndTheirCheck)
{
    EXPECT_EQ(doc_.ValueText(12345, 2), "123.45");
    EXPECT_EQ(doc_.ValueText(doc_.co2Coefficient, 3), "0.378");
    // The coefficient as the monitor view shows it passes its own check.
    EXPECT_FALSE(doc_.CheckValueText(doc_.ValueText(doc_.co2Coefficient, 3), 0, 99999, 3));
    // A result that tests true is a complaint, so the comma text is refused while 0.378 above
    // passes.
    EXPECT_TRUE(doc_.CheckValueText("0,378", 0, 99999, 3));
}

TEST_F(DecimalPointTest, MonitorRowHasFourteenFields)
{
    const ReadingTexts::Registers raw{123456, 12345, 10500, 10400, 10600, 2001, 2003, 1998, 98, 500, 12345, 1};
    const ReadingTexts texts = ReadingTexts::FromRegisters(MonitoredMeter::Of(doc_), raw, 3, 2);
    const std::string row = MonitorCsvFile::Row(std::tm{}, texts.file);
    // The last field ends with a comma too, so 14 commas mean 14 fields; a decimal comma would
    // raise the count.
    EXPECT_EQ(std::count(row.begin(), row.end(), ','), 14) << row;
    // Cutting at the first comma drops the time field. The closing 466.641 equals 1234.5 x 0.378,
    // the coefficient of a new document.
    EXPECT_EQ(row.substr(row.find(',') + 1), "1234.5,0,1234.56,123.45,10.500,10.400,10.600,200.1,200.3,199.8,0.98,"
                                              "50.0,466.641,");
    EXPECT_EQ(texts.display.reactivePower, "123.45");
}

TEST_F(DecimalPointTest, TrendBoundTexts)
{
    const TrendRange range = TrendRangeFor(1234.5F);
    EXPECT_EQ(range.minText, "1000.0");
    EXPECT_EQ(range.maxText, "9999.9");
}

TEST_F(DecimalPointTest, ShowAndDiffValues)
{
    // The raw integer comes first, then the scaled reading with its unit, so 5000 with three
    // decimals reads 5.000 A.
    for (const Parameter& parameter : ParameterList::All()) {
        if (parameter.name == "currentScaleHigh") {
            EXPECT_EQ(ShownValue(doc_, parameter), "5000 (5.000 A)");
        }
        if (parameter.name == "co2Coefficient") {
            EXPECT_EQ(ShownValue(doc_, parameter), "378 (0.378 kg/kWh)");
        }
    }
}

}  // namespace

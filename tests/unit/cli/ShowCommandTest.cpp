/*
 * Saves a small document to a temporary file, runs RunShow on it and examines the exit status and
 * both output streams. The same file is shown as lines of text and as one JSON object, so the two
 * forms can be compared value by value. A file that cannot be loaded must give status 1, nothing
 * on the output and its path in the error.
 */
#include "cli/ShowCommand.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

class ShowCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A quote, an escape character and two controls above 0x7F: all of them must come out
        // escaped in both forms.
        Cglt30_loaderDoc doc("AB\"\x1b\u0085\u009b", "1");
        doc.doMode[0] = 3;
        doc.doSetValue[0] = 5500;
        // The hour is in the high byte and the minute in the low one: 0x0C1E is 12:30, or 3102 in
        // decimal.
        doc.tsStartTime[2][15] = 0x0C1E;
        std::string error;
        ASSERT_TRUE(SaveDocumentFile(doc, path_, error)) << error;
    }
    void TearDown() override { std::filesystem::remove(path_); }

    int Show(bool json) { return RunShow(path_, json, out_, err_); }

    // The process id keeps test programs that run at the same time from using one file.
    std::string path_ =
        (std::filesystem::temp_directory_path() / ("show-" + std::to_string(::getpid()) + ".lod")).string();
    std::ostringstream out_;
    std::ostringstream err_;
};

// Beside each raw value what the window shows: the option, the date or time, the number with its unit.
TEST_F(ShowCommandTest, PrintsEveryParameterRawAndAsTheWindowShowsIt)
{
    ASSERT_EQ(Show(false), 0);
    const std::string text = out_.str();
    for (const char* line :
         {"deviceName = \"AB\\\"\\u001b\\u0085\\u009b\"\n", "commAddress = 1\n", "wiringSystem = 1 (単相２線式)\n",
          "currentRange = 0 (5A)\n", "currentScaleHigh = 5000 (5.000 A)\n", "lightLoadLimiter = 1 (0.01)\n",
          "pfCorrectionAngle[2] = -15 (-1.5 °)\n", "doMode[0] = 3 (HA_A)\n",
          "doSetValue[0] = 5500 (5.500 A)\n",  // decimals and unit of the current alarm
          "doSetValue[1] = 0 (0.0)\n", "doDelay[0] = 0 (0.0 s)\n", "logStartDate = 257 (01-01)\n",
          "logInterval = 0 (10 Sec)\n", "tsEnable[0] = 0 (off)\n", "tsStartWeekday[0][0] = 0 (off)\n",
          "tsStartTime[2][15] = 3102 (12:30)\n", "co2Coefficient = 378 (0.378 kg/kWh)\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_NE(text.find("movingAverage = not known (settings files do not hold it)\n"), std::string::npos)
        << "not in the file";
    // One line for the device name and one for each of the 241 parameters.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 241);
    EXPECT_TRUE(err_.str().empty());
}

TEST_F(ShowCommandTest, PrintsOneJsonObject)
{
    ASSERT_EQ(Show(true), 0);
    const std::string json = out_.str();
    // Searching backwards from position 0 can match at the start alone, so this tests the prefix.
    EXPECT_EQ(json.rfind("{\"deviceName\": \"AB\\\"\\u001b\\u0085\\u009b\", \"parameters\": {", 0), 0u)
        << json.substr(0, 80);
    // Three shapes of entry: a scaled number has raw, value and text, a time has no value, and a
    // plain number has raw alone.
    EXPECT_NE(json.find("\"lightLoadLimiter\": {\"raw\": 1, \"value\": 0.01, \"text\": \"0.01\"}"), std::string::npos);
    EXPECT_NE(json.find("\"tsStartTime[2][15]\": {\"raw\": 3102, \"text\": \"12:30\"}"), std::string::npos);
    EXPECT_NE(json.find("\"commAddress\": {\"raw\": 1}"), std::string::npos);
    EXPECT_TRUE(json.ends_with("\"movingAverage\": null\n}}\n")) << "not in the file";
}

TEST_F(ShowCommandTest, ReportsALoadFailure)
{
    path_ += ".absent";
    EXPECT_EQ(Show(false), 1);
    EXPECT_TRUE(out_.str().empty());
    EXPECT_NE(err_.str().find(path_), std::string::npos);
}

}  // namespace

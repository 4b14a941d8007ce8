/*
 * Checks the captions and the value texts by which settings are shown to the user. SettingLabel is
 * tested on chosen keys and then on all the settings a compare of two documents can report, each
 * of which needs a caption of its own. FieldValueText is tested by changing one default document
 * per row and formatting a single parameter of it.
 */
#include <gtest/gtest.h>

#include <set>

#include "document/Cglt30_loaderDoc.h"
#include "document/ParameterList.h"
#include "document/SettingDifferences.h"
#include "operations/FieldValueText.h"
#include "operations/SettingLabel.h"

namespace {

const Parameter& Named(const std::string& key)
{
    for (const Parameter& parameter : ParameterList::All())
        if (parameter.name == key)
            return parameter;
    // A mistyped key in a table fails the test with its name instead of checking some other
    // parameter.
    throw std::invalid_argument("no parameter " + key);
}

// A key and its caption as its view shows it, the box or tab of an indexed one included.
struct LabelCase {
    const char* key;
    const char* label;
};

// Indexes count from 0 while captions count from 1 or by letter: doMode[1] is DO 2, and
// tsEndTime[2][15] is TS03 P, P being the sixteenth letter. A key that is not a setting gives an
// empty label.
const LabelCase kLabels[] = {
    {"currentRange", "電流レンジ"},
    {"currentScaleHigh", "電流スケーリング上限値"},
    {"wiringSystem", "配線方式"},
    {"pfCorrectionAngle[0]", "R相 力率補正角度"},
    {"pfCorrectionAngle[2]", "T相 力率補正角度"},
    {"doMode[1]", "DO 2 モード"},
    {"doDelay[2]", "DO 3 ディレイ時間"},
    {"diMode[0]", "DI 1 モード"},
    {"logStartYear", "ログ開始 年"},
    {"logEndDate", "ログ終了"},
    {"logStartTime", "ログ開始 時刻"},  // the caption's aligning blank dropped
    {"tsEnable[1]", "タイムシグナル 2"},
    {"tsStartWeekday[0][2]", "TS01 C 開始指定 曜日"},
    {"tsEndTime[2][15]", "TS03 P 終了指定 時刻"},
    {"noSuchSetting", ""},
};

TEST(SettingLabel, NamesEachKeyAsItsViewCaptionsIt)
{
    for (const LabelCase& c : kLabels)
        EXPECT_EQ(SettingLabel(c.key), c.label) << c.key;
}

// Two documents that differ in every parameter: what the compare can report is all it may ever report.
TEST(SettingLabel, GivesEveryReportedSettingACaptionOfItsOwn)
{
    Cglt30_loaderDoc file;
    Cglt30_loaderDoc meter;
    // Both moving averages are marked as coming from a meter, so that they count as known values;
    // a default document shows its own as unknown, as the last row of kValues expects.
    file.movingAverageSource = meter.movingAverageSource = ValueSource::Meter;
    // Both documents start out alike, so adding one to each value of the second makes each pair
    // differ.
    for (const Parameter& parameter : ParameterList::All())
        ++parameter.value(meter);
    const std::vector<const Parameter*> reported = DifferingParameters(file, meter);
    ASSERT_EQ(reported.size(), ParameterList::All().size() - 2);  // all but the address and the CO2 coefficient

    std::set<std::string> labels;
    for (const Parameter* parameter : reported) {
        const std::string label = SettingLabel(parameter->name);
        EXPECT_FALSE(label.empty()) << parameter->name;
        // The insert reports false when the caption is already in the set, which means two
        // settings could not be told apart.
        EXPECT_TRUE(labels.insert(label).second) << parameter->name << " shares " << label;
    }
}

// A document's change, the parameter, and its value as the view shows it.
struct ValueCase {
    const char* what;
    void (*change)(Cglt30_loaderDoc&);
    const char* key;
    // Empty when the value has no text, as for a list index outside its list.
    std::optional<std::string> shown;
};

// The stored number stays the same when the decimal point moves: 5.000 becomes 50.00. Delays are
// stored in tenths, so 25 shows as 2.5. Dates and times pack two numbers into the high and low
// byte: 0x0C1F is 12 and 31, the 31st of December, and 0x0C1E is 12 and 30, shown as 12:30.
const ValueCase kValues[] = {
    {"scaled by the decimal point", [](Cglt30_loaderDoc&) {}, "currentScaleHigh", "5.000"},
    {"the point moved", [](Cglt30_loaderDoc& d) { d.decimalPoint = 2; }, "currentScaleHigh", "50.00"},
    {"one decimal, no unit", [](Cglt30_loaderDoc&) {}, "pfCorrectionAngle[0]", "-1.5"},
    {"a list's item unaligned", [](Cglt30_loaderDoc& d) { d.currentRange = 0; }, "currentRange", "5A"},
    {"outside its list", [](Cglt30_loaderDoc& d) { d.currentRange = 9; }, "currentRange", std::nullopt},
    {"a delay of 0 is the item off", [](Cglt30_loaderDoc&) {}, "doDelay[0]", "off"},
    {"a typed delay", [](Cglt30_loaderDoc& d) { d.doDelay[1] = 25; }, "doDelay[1]", "2.5"},
    {"a set value in its mode's decimals",
     [](Cglt30_loaderDoc& d) {
         // The mode is set along with the value, as it decides the decimals: 2800 reads as 280.0
         // in this mode.
         d.doMode[0] = 1;
         d.doSetValue[0] = 2800;
     },
     "doSetValue[0]", "280.0"},
    {"a date with its units", [](Cglt30_loaderDoc& d) { d.logStartDate = 0x0C1F; }, "logStartDate", "12月31日"},
    {"a time", [](Cglt30_loaderDoc& d) { d.tsEndTime[1][3] = 0x0C1E; }, "tsEndTime[1][3]", "12:30"},
    {"a plain number", [](Cglt30_loaderDoc&) {}, "logCapacityWarning", "2000"},
    {"a moving average no file holds", [](Cglt30_loaderDoc&) {}, "movingAverage", "不明"},
};

TEST(FieldValueText, ShowsEachKindOfValueAsItsViewDoes)
{
    for (const ValueCase& c : kValues) {
        // A fresh document for each row, so that no change carries over to the next.
        Cglt30_loaderDoc doc;
        c.change(doc);
        EXPECT_EQ(FieldValueText(doc, Named(c.key)), c.shown) << c.what;
    }
}

}  // namespace

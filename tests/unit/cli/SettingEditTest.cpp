/*
 * Applies KEY=VALUE texts to a fresh document through SettingEdit and compares the raw values, or
 * the refusal, that come out. Apply takes one assignment at a time and may change further settings
 * that depend on it; Check then judges the document once all of them are in. A value that is out
 * of bounds comes back as a refusal with the setting and what it allows, while a text that names
 * no usable setting fills the error string instead. The tables of accepted and refused cases are
 * run as parameterized tests, each on its own document.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "cli/SettingEdit.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/ParameterList.h"

namespace {

// Looks the parameter up by its full name, index included, as in doMode[0]. An unknown name marks
// the test as failed and returns 0, since ADD_FAILURE does not stop it.
std::int32_t Raw(Cglt30_loaderDoc& doc, const std::string& name)
{
    for (const Parameter& parameter : ParameterList::All())
        if (parameter.name == name)
            return parameter.value(doc);
    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

struct Accepted {
    std::vector<std::string> assignments;
    // Raw values to find at the end, which may include settings that no assignment named but that
    // changed along with one.
    std::vector<std::pair<std::string, std::int32_t>> raws;  // after all of them
};

// GoogleTest finds this by the argument's type and uses it to print the case.
void PrintTo(const Accepted& c, std::ostream* os) { *os << c.assignments.front(); }

// A case is named by its assignments, spelled.
template <typename Case>
std::string AssignmentsName(const testing::TestParamInfo<Case>& row)
{
    // GoogleTest wants every name in a suite to be unique and free of blanks and punctuation. So
    // all the assignments are joined, as several cases begin with the same one, and the result is
    // passed through SpelledName.
    std::string all;
    for (const std::string& assignment : row.param.assignments)
        all += (all.empty() ? "" : " ") + assignment;
    return SpelledName(all);
}

class SettingEditAccepts : public testing::TestWithParam<Accepted> {};

// Values typed as the window shows them, and what the window does on a change.
TEST_P(SettingEditAccepts, TypedAsTheWindowShowsThem)
{
    Cglt30_loaderDoc doc("A", "1");
    cli::SettingEdit edit(doc);
    for (const std::string& assignment : GetParam().assignments) {
        std::string error;
        // Success shows as neither a refusal nor an error text, so both have to be looked at.
        EXPECT_FALSE(edit.Apply(assignment, error)) << assignment;
        EXPECT_EQ(error, "") << assignment;
    }
    EXPECT_TRUE(edit.Check().empty());
    for (const auto& [name, raw] : GetParam().raws)
        EXPECT_EQ(Raw(doc, name), raw) << name;
}

// Some edits move other settings. HA_A sets the alarm value to 5500, and currentRange=100A sets
// the scale to 1000 with one decimal, thus 100.0. A low scale of 4.995 pushes the high one from
// 5000 to 5005, ten steps above it. Dates and times hold two bytes: 02-29 is 0x021D, with month 2
// and day 29, and 23:59 is 0x173B.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingEditAccepts,
    testing::Values(
        Accepted{{"doMode[0]=HA_A"}, {{"doMode[0]", 3}, {"doSetValue[0]", 5500}, {"doLatching[0]", 0}}},
        Accepted{{"doMode[1]= ha_a "}, {{"doMode[1]", 3}}},  // blanks and case aside
        Accepted{{"doMode[2]=3"}, {{"doMode[2]", 3}}},       // or the option's number
        Accepted{{"tsEnable[1]=on", "tsStartWeekday[1][15]=SAT"}, {{"tsEnable[1]", 1}, {"tsStartWeekday[1][15]", 7}}},
        Accepted{{"wiringSystem=三相４線式"}, {{"wiringSystem", 4}}},
        Accepted{{"currentRange=100A"},
                 {{"currentScaleHigh", 1000}, {"decimalPoint", 1}, {"pfCorrectionAngle[2]", -7}}},
        Accepted{{"currentRange=100A", "pfCorrectionAngle[0]=2.5"}, {{"pfCorrectionAngle[0]", 25}}},
        Accepted{{"currentScaleHigh=4.000"}, {{"currentScaleHigh", 4000}}},
        Accepted{{"currentScaleLow=4.995"}, {{"currentScaleLow", 4995}, {"currentScaleHigh", 5005}}},
        Accepted{{"currentRange=100A", "currentRange=5A", "decimalPoint=000.00", "currentScaleHigh=50.00"},
                 {{"decimalPoint", 2}, {"currentScaleHigh", 5000}}},
        Accepted{{"lightLoadLimiter=20.00", "co2Coefficient=0.5"}, {{"lightLoadLimiter", 2000}, {"co2Coefficient", 500}}},
        Accepted{{"doDelay[0]=1000.0"}, {{"doDelay[0]", 10000}}},
        Accepted{{"logKind=LOG4"}, {{"logKind", 3}, {"logCapacityWarning", 4000}}},
        Accepted{{"logKind=LOG4", "logCapacityWarning=3999"}, {{"logCapacityWarning", 3999}}},
        // Choosing what is chosen already changes nothing else, as in the window.
        Accepted{{"currentScaleHigh=4.000", "currentRange=5A", "logCapacityWarning=100", "logKind=LOG1"},
                 {{"currentScaleHigh", 4000}, {"logCapacityWarning", 100}}},
        Accepted{{"logStartYear=2012", "logStartDate=02-29", "logStartTime=9:05"},
                 {{"logStartDate", 0x021D}, {"logStartTime", 0x0905}}},
        Accepted{{"tsEndTime[2][15]=23:59"}, {{"tsEndTime[2][15]", 0x173B}}},
        Accepted{{"diMode[0]=LOG", "diMode[1]=wHcls"}, {{"diMode[0]", 1}, {"diMode[1]", 2}}},
        Accepted{{"commAddress=255"}, {{"commAddress", 255}}}),
    AssignmentsName<Accepted>);

struct Refused {
    std::vector<std::string> assignments;
    // The setting the refusal must name, which need not be the one assigned last.
    std::string setting;
    // Compared as a whole, so the wording, decimals and unit of the limits all count.
    std::string allowed;
};

// Prints the last assignment, the one that brings on the refusal after the others have set the
// scene.
void PrintTo(const Refused& c, std::ostream* os) { *os << c.assignments.back(); }

class SettingEditRefuses : public testing::TestWithParam<Refused> {};

// A value outside what the view takes is refused, naming what it may be.
TEST_P(SettingEditRefuses, AValueTheViewWouldNotTake)
{
    Cglt30_loaderDoc doc("A", "1");
    cli::SettingEdit edit(doc);
    // Gathers refusals from both Apply and Check, so a case need not say which of them objects.
    // Exactly one is expected, so a fault reported by both would fail the test.
    std::vector<cli::EditRefusal> refusals;
    for (const std::string& assignment : GetParam().assignments) {
        std::string error;
        if (auto refusal = edit.Apply(assignment, error))
            refusals.push_back(*refusal);
        // A refused value is not an error: the error text has to stay empty even then.
        EXPECT_EQ(error, "") << assignment;
    }
    for (const cli::EditRefusal& refusal : edit.Check())
        refusals.push_back(refusal);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals.front().setting, GetParam().setting);
    EXPECT_EQ(refusals.front().allowed, GetParam().allowed);
}

// Limits depend on the rest of the document. With currentScaleLow at 3.000 the high scale starts
// at 3.010, and the log warning ends at 2000 here but reaches 4000 under LOG4 above. The 14
// options of doMode are numbered from 0, so 14 is the first number too high. Where 02-29 was
// entered under 2012 and the year then became 2013, the date is refused and not the year.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingEditRefuses,
    testing::Values(
        Refused{{"doMode[0]=HA_X"}, "doMode[0]",
                "one of NON, HA_V, LA_V, HA_A, LA_A, HA_W, LA_W, LOG, LOGER, wh_P, ERR, TS1, TS2, TS3"},
        Refused{{"doMode[0]=14"}, "doMode[0]",
                "one of NON, HA_V, LA_V, HA_A, LA_A, HA_W, LA_W, LOG, LOGER, wh_P, ERR, TS1, TS2, TS3"},
        Refused{{"voltageRange=300V"}, "voltageRange", "one of 100V, 200V, 400V"},
        Refused{{"lightLoadLimiter=20.01"}, "lightLoadLimiter", "0.01..20.00"},
        Refused{{"lightLoadLimiter=1.234"}, "lightLoadLimiter", "0.01..20.00"},  // more decimals than the field
        Refused{{"pfCorrectionAngle[1]=-10.1"}, "pfCorrectionAngle[1]", "-10.0..10.0 °"},
        Refused{{"currentScaleLow=3.000", "currentScaleHigh=3.005"}, "currentScaleHigh", "3.010..99.999 A"},
        Refused{{"logStartYear=2012", "logStartDate=02-29", "logStartYear=2013"}, "logStartDate",
                "MM-DD of a date in 2013"},
        Refused{{"doMode[0]=HA_A", "doSetValue[0]=5.501"}, "doSetValue[0]", "0.000..5.500 A"},
        Refused{{"logCapacityWarning=2001"}, "logCapacityWarning", "1..2000"},
        Refused{{"logStartYear=2013", "logStartDate=02-29"}, "logStartDate", "MM-DD of a date in 2013"},
        Refused{{"logStartTime=24:00"}, "logStartTime", "HH:MM, 00:00..23:59"},
        Refused{{"logStartTime=1230"}, "logStartTime", "HH:MM, 00:00..23:59"},
        Refused{{"logEndYear=2100"}, "logEndYear", "2011..2099"},
        Refused{{"diMode[0]=LOG", "diMode[2]=LOG"}, "diMode[2]", "a function no other input has"},
        Refused{{"commAddress=0"}, "commAddress", "1..255"},
        Refused{{"currentRange=100A", "currentScaleHigh=50.0"}, "currentScaleHigh",
                "a value of its own only with currentRange 5A; the other ranges set it"}),
    AssignmentsName<Refused>);

TEST(SettingEdit, AKeyThatNamesNoSettingOfAFileIsAnError)
{
    Cglt30_loaderDoc doc("A", "1");
    cli::SettingEdit edit(doc);
    // Three different reasons: an indexed setting given without its index, a known parameter that
    // files do not hold, and a text without "=".
    for (const auto& [assignment, error] : std::vector<std::pair<std::string, std::string>>{
             {"doMode=3", "no setting is named doMode"},
             {"movingAverage=2", "movingAverage is not kept in settings files"},
             {"keyLock", "\"keyLock\" is no KEY=VALUE"}}) {
        std::string said;
        // No refusal is returned for these, so a caller who looks at the return value alone would
        // take them for success.
        EXPECT_FALSE(edit.Apply(assignment, said));
        EXPECT_EQ(said, error);
    }
}

}  // namespace

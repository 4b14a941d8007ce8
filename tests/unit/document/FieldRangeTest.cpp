// The document's check before a Write: every value within its list or range.
#include <gtest/gtest.h>

#include <functional>

#include "CaseName.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/ParameterList.h"

namespace {

// One change to a new document with the complete report expected for it, so a field named by
// mistake fails the row as surely as one left out.
struct RangeCase {
    const char* what;
    std::function<void(Cglt30_loaderDoc&)> damage;
    // name=value:allowed of every field out of range, joined by "|"; empty when all are in range.
    const char* outOfRange;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.what; }

// Keeps the order of the fields it is given and returns an empty text for none, which is what the
// rows without a complaint expect.
std::string Joined(const std::vector<FieldOutOfRange>& fields)
{
    std::string text;
    for (const FieldOutOfRange& f : fields)
        text += (text.empty() ? "" : "|") + f.name + "=" + std::to_string(f.value) + ":" + f.allowed;
    return text;
}

class FieldRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(FieldRangeTest, NamesEveryFieldOutsideItsListOrRange)
{
    Cglt30_loaderDoc doc("VMR24", "1");
    GetParam().damage(doc);
    EXPECT_EQ(Joined(ParameterList::OutOfRange(doc)), GetParam().outOfRange);
}

// Dates pack month x 256 + day and times hour x 256 + minute: 0x021F is 543, 31 February, and
// 0x1800 is 6144, 24:00, one minute past the last time allowed.
INSTANTIATE_TEST_SUITE_P(
    Documents, FieldRangeTest,
    testing::Values(
        RangeCase{"new document", [](Cglt30_loaderDoc&) {}, ""},
        RangeCase{"damaged lists",
                  [](Cglt30_loaderDoc& d) {
                      // The report has its own order, not that of the edits: currentRange is
                      // changed second here but named first.
                      d.doMode[0] = 20;
                      d.currentRange = 7;
                      d.diMode[0] = 9;
                  },
                  "currentRange=7:0..5|doMode[0]=20:0..13|diMode[0]=9:0..4"},
        RangeCase{"address", [](Cglt30_loaderDoc& d) { d.commAddress = 256; }, "commAddress=256:1..255"},
        RangeCase{"scaling span", [](Cglt30_loaderDoc& d) { d.currentScaleHigh = 5; }, "currentScaleHigh=5:10..99999"},
        RangeCase{"delay", [](Cglt30_loaderDoc& d) { d.doDelay[2] = 20000; }, "doDelay[2]=20000:0..10000"},
        RangeCase{"alarm set value above its mode's limit",
                  [](Cglt30_loaderDoc& d) {
                      d.doMode[1] = 3;  // current alarm: 0..5500
                      // One above the limit. The limit comes from the doMode entry with the same
                      // index, so both must be set together.
                      d.doSetValue[1] = 5501;
                  },
                  "doSetValue[1]=5501:0..5500"},
        RangeCase{"set value of a mode without one", [](Cglt30_loaderDoc& d) { d.doSetValue[0] = 77; }, ""},
        RangeCase{"31 February", [](Cglt30_loaderDoc& d) { d.logStartDate = 0x021F; },
                  "logStartDate=543:month x 256 + day of a date in 2011"},
        RangeCase{"29 February of a leap year",
                  [](Cglt30_loaderDoc& d) {
                      // 0x021D is 2 x 256 + 29, a day that exists only because the year set with
                      // it is a leap year.
                      d.logEndYear = 2012;
                      d.logEndDate = 0x021D;
                  },
                  ""},
        RangeCase{"24:00", [](Cglt30_loaderDoc& d) { d.tsEndTime[2][15] = 0x1800; },
                  "tsEndTime[2][15]=6144:hour x 256 + minute, 00:00..23:59"},
        RangeCase{"capacity of LOG1 and LOG4",
                  [](Cglt30_loaderDoc& d) {
                      // The upper limit of the capacity follows logKind: 4000 passes here, while
                      // the next row leaves the kind alone and is held to 2000.
                      d.logKind = 3;
                      d.logCapacityWarning = 4000;
                  },
                  ""},
        RangeCase{"capacity above LOG1's", [](Cglt30_loaderDoc& d) { d.logCapacityWarning = 4000; },
                  "logCapacityWarning=4000:1..2000"},
        RangeCase{"moving average the file does not know", [](Cglt30_loaderDoc& d) { d.movingAverage = 3; }, ""},
        RangeCase{"moving average a meter gave",
                  [](Cglt30_loaderDoc& d) {
                      d.movingAverage = 3;
                      // The source decides whether the value is checked: the same 3 passes in the
                      // row before, where the source is left as constructed.
                      d.movingAverageSource = ValueSource::Meter;
                  },
                  "movingAverage=3:0, 2, 4, 8"}),
    NamedBy<&RangeCase::what>());

}  // namespace

// The exchanges of one connection with its retries, a mishap at a time, in
// milliseconds of virtual time: what each read and write brings, and how many
// requests went on the wire for it.
#include <gtest/gtest.h>

#include "TransferStatusWord.h"
#include "VirtualRun.h"

namespace {

using Kind = Mishap::Kind;
using std::chrono::milliseconds;

// Two reads whose replies are the same bytes (wiring 3, limiter 3), a write,
// and a read of a register the meter refuses.
struct Outcome {
    TransferStatus wiring, limiter, write, refused;
    std::int32_t wiringValue, limiterValue;
    std::size_t requests;
};

struct ExchangeCase {
    const char* name;
    std::vector<Mishap> mishaps;  // befall the requests on the wire, in order
    bool echo;
    Outcome expected;
};

Outcome Exchange(const ExchangeCase& c)
{
    VirtualRun run(1, LineFaultRates{.echo = c.echo});
    run.Meters().Meter(1).Preset(0x0111, 3);
    run.Meters().Meter(1).Preset(0x0112, 3);
    run.Meters().Script(c.mishaps);
    const auto doc = run.Document(1);
    // Told, not learnt: no read to learn it first.
    doc->Link().UsePort({{}, {.echo = c.echo ? LineSettings::Echo::On : LineSettings::Echo::Off}});
    EXPECT_EQ(doc->Link().Connect(false), 0);
    Outcome got{};
    got.wiring = doc->Link().ReadWithRetry(0x0111, &got.wiringValue, 0);
    got.limiter = doc->Link().ReadWithRetry(0x0112, &got.limiterValue, 0);
    got.write = doc->Link().WriteWithRetry(0x0700, 2);
    std::int32_t scratch = 0;
    got.refused = doc->Link().ReadWithRetry(0x0702, &scratch, 0);
    got.requests = run.Meters().Requests().size();
    doc->Link().Connect(true);
    return got;
}

void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

class Exchanges : public testing::TestWithParam<ExchangeCase> {};

TEST_P(Exchanges, BringTheMetersValuesOrSayWhyNot)
{
    const Outcome got = Exchange(GetParam());
    const Outcome& want = GetParam().expected;
    EXPECT_EQ(got.wiring, want.wiring);
    EXPECT_EQ(got.limiter, want.limiter);
    EXPECT_EQ(got.write, want.write);
    EXPECT_EQ(got.refused, want.refused);
    if (got.wiring == transfer::kSuccess) {
        EXPECT_EQ(got.wiringValue, 3);
    }
    if (got.limiter == transfer::kSuccess) {
        EXPECT_EQ(got.limiterValue, 3);
    }
    EXPECT_EQ(got.requests, want.requests);
}

constexpr TransferStatus kOk = transfer::kSuccess;
constexpr TransferStatus kRefused = transfer::Exception(2, 0x0702);

// The limiter's reply is the same bytes as the wiring's, so it is proven by a
// catch-up read and asked once more, unless a catch-up read came between.
const ExchangeCase kCases[] = {
    {"Prompt", {}, false, {kOk, kOk, kOk, kRefused, 3, 3, 6}},
    {"EchoingAdapter", {}, true, {kOk, kOk, kOk, kRefused, 3, 3, 6}},
    // The catch-up read after the time-out takes the late answer on its way.
    {"LateReply", {{Kind::Late, milliseconds(300)}}, false, {kOk, kOk, kOk, kRefused, 3, 3, 5}},
    // Up to 2 s late: the attempts' catch-up reads wait that long together.
    {"LateByTwoSeconds", {{Kind::Late, milliseconds(1900)}}, false, {kOk, kOk, kOk, kRefused, 3, 3, 9}},
    // The copy of the first reply stands where the second's would.
    {"RepeatedThenLost",
     {{Kind::Repeated, milliseconds(30)}, {Kind::LostRequest}},
     false,
     {kOk, kOk, kOk, kRefused, 3, 3, 6}},
    {"RepeatedFarApart", {{Kind::Repeated, milliseconds(390)}}, false, {kOk, kOk, kOk, kRefused, 3, 3, 6}},
    // Nothing comes: the meter is brought back in step and asked again.
    {"LostRequest", {{Kind::LostRequest}}, false, {kOk, kOk, kOk, kRefused, 3, 3, 8}},
    {"LostReply", {{Kind::LostReply}}, false, {kOk, kOk, kOk, kRefused, 3, 3, 8}},
    // Another meter's frame first: not the answer, which comes on the catch-up read's way.
    {"ForeignFrameFirst", {{Kind::Foreign, milliseconds(0)}}, false, {kOk, kOk, kOk, kRefused, 3, 3, 5}},
    // Noise merged with the answer: a damaged reply, never a value.
    {"NoiseOnTheAnswer", {{Kind::Noise, milliseconds(4)}}, false, {kOk, kOk, kOk, kRefused, 3, 3, 8}},
    // A write (the fifth request) whose echo does not come in time waits for it
    // with a catch-up read, which takes the late echo on its way.
    {"LateEcho", {{}, {}, {}, {}, {Kind::Late, milliseconds(1500)}}, false, {kOk, kOk, kOk, kRefused, 3, 3, 11}},
    {"LostEcho", {{}, {}, {}, {}, {Kind::LostReply}}, false, {kOk, kOk, kOk, kRefused, 3, 3, 8}},
};

INSTANTIATE_TEST_SUITE_P(Mishaps, Exchanges, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ExchangeCase>& row) { return std::string(row.param.name); });

// A retry is counted for an attempt whose request went out, never for one on
// a closed port: a retry ratio must not grow while nothing is sent.
TEST(Retries, AreCountedOnlyForRequestsThatWentOut)
{
    VirtualRun run(1, LineFaultRates{});
    const auto doc = run.Document(1);
    std::int32_t value = 0;
    EXPECT_NE(doc->Link().ReadWithRetry(0x0111, &value, 0), transfer::kSuccess) << "the port is closed";
    EXPECT_EQ(run.Traffic().Snapshot().line.retries, 0u);
    EXPECT_EQ(run.Traffic().Snapshot().line.requests, 0u);

    run.Meters().Script({{Kind::LostRequest}});
    ASSERT_EQ(doc->Link().Connect(false), 0);
    EXPECT_EQ(doc->Link().ReadWithRetry(0x0111, &value, 0), transfer::kSuccess);
    EXPECT_EQ(run.Traffic().Snapshot().line.retries, 1u);
    doc->Link().Connect(true);
}

}  // namespace

/*
 * Plays scripted ticks to LineRecovery and compares its decisions with a compact string, one mark
 * per tick. Each tick becomes a MeterPoll and a made-up time for Take, along with a callback that
 * stands for reopening the port and returns whether it opened. Shown turns the returned step into
 * its mark. Time is only passed in, so a back-off of a minute costs no waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseName.h"
#include "monitor/LineRecovery.h"
#include "monitor/MonitorSession.h"

namespace {

// One tick: when it ends (ms), what it brought ('+' an answer, '-' silence,
// 'x' the port lost), and whether a reopening then opens the line.
struct Tick {
    int atMs;
    char poll;
    bool opens = true;
};

// The ticks per cycle say how many silent ticks in a row make a whole unanswered cycle.
struct RecoveryCase {
    const char* description;
    std::size_t ticksPerCycle;
    std::vector<Tick> ticks;
    // Per tick: '.' nothing; R reopened, F would not open, each with the
    // seconds to the next try, '!' before it when the outage begins and L
    // after it when a loss was told; '+' the meters answer again.
    std::string steps;
};

// Only a reopening, tried or done, carries the outage, delay and loss marks. The delay is cut to
// whole seconds: a failed try that begins an outage after a told loss, with 1000 ms to the next,
// reads "!F1L".
std::string Shown(const LineRecovery::Step& step)
{
    using Kind = LineRecovery::Step::Kind;
    switch (step.kind) {
    case Kind::None: return ".";
    case Kind::Resumed: return "+";
    case Kind::Reopened:
    case Kind::ReopenFailed: break;
    }
    return std::string(step.outageBegins ? "!" : "") + (step.kind == Kind::Reopened ? "R" : "F") +
        std::to_string(step.nextTry.count() / 1000) + (step.loss.empty() ? "" : "L");
}

class LineRecoveryCases : public testing::TestWithParam<RecoveryCase> {};

TEST_P(LineRecoveryCases, ReopensWhenTheLineCallsForIt)
{
    const RecoveryCase& c = GetParam();
    LineRecovery recovery(c.ticksPerCycle);
    std::string steps;
    for (const Tick& tick : c.ticks) {
        // A '-' tick sets neither flag: no answer, yet the port is still there.
        MeterPoll poll;
        poll.ok = tick.poll == '+';
        poll.portLost = tick.poll == 'x';
        const auto at = LineRecovery::Clock::time_point{} + std::chrono::milliseconds(tick.atMs);
        bool reopened = false;
        const auto step = recovery.Take(poll, poll.portLost ? "dev: hung up" : "", at, [&] {
            reopened = true;
            return tick.opens;
        });
        const std::string shown = Shown(step);
        // The step must tell the truth about the callback: R or F exactly when Take called it, so
        // a try made too early fails even if the step hides it.
        EXPECT_EQ(reopened, shown.find_first_of("RF") != std::string::npos) << "at " << tick.atMs << " ms";
        steps += (steps.empty() ? "" : " ") + shown;
    }
    EXPECT_EQ(steps, c.steps);
}

// With one tick per cycle, a failed try at 0 allows the next at 1000, that one at 3000 and that
// one at 7000, so the silent ticks at 500 and 2000 do nothing. With two, the line reopened at 1000
// has been silent for a whole cycle by 2000, but its 2 s back-off holds it until 3000. The delay
// doubles up to 32 s and then stays at 60 s, not 64: the try at 63000 is followed by one at
// 123000.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineRecoveryCases,
    testing::Values(
        RecoveryCase{"a lost port is opened anew at once", 3, {{0, '+'}, {500, 'x'}, {1000, '+'}}, ". !R1L +"},
        RecoveryCase{"silence reopens only after a whole cycle", 3, {{0, '-'}, {500, '-'}, {1000, '-'}}, ". . !R1"},
        RecoveryCase{"one meter answering keeps the line up",
                     2,
                     {{0, '-'}, {500, '+'}, {1000, '-'}, {1500, '+'}, {2000, '-'}},
                     ". . . . ."},
        RecoveryCase{"a port that will not open is tried after 1, 2 and 4 s",
                     1,
                     {{0, 'x', false},
                      {500, '-'},
                      {1000, '-', false},
                      {2000, '-'},
                      {3000, '-', false},
                      {7000, '-'},
                      {7500, '+'}},
                     "!F1L . F2 . F4 R8 +"},
        RecoveryCase{"a line that opened but stays silent waits a cycle and its back-off",
                     2,
                     {{0, 'x'}, {500, '-'}, {1000, '-'}, {1500, '-'}, {2000, '-'}, {3000, '-'}, {3500, '+'}},
                     "!R1L . R2 . . R4 +"},
        RecoveryCase{"the back-off starts anew once the meters answer",
                     1,
                     {{0, 'x', false}, {1000, '-'}, {1500, '+'}, {2000, 'x'}},
                     "!F1L R2 + !R1L"},
        RecoveryCase{"the back-off stops growing at a minute",
                     1,
                     {{0, '-', false},
                      {1000, '-', false},
                      {3000, '-', false},
                      {7000, '-', false},
                      {15000, '-', false},
                      {31000, '-', false},
                      {63000, '-', false},
                      {123000, '-', false}},
                     "!F1 F2 F4 F8 F16 F32 F60 F60"}),
    NamedBy<&RecoveryCase::description>{});

}  // namespace

// What the traffic tap makes of the frames of a line: the words shown for
// each, and the counters per meter and for the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/protocol/Frames.h"
#include "serial/traffic/LineTraffic.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = TrafficEvent::Kind;

Bytes Read(std::uint8_t slave, std::uint16_t reg, std::uint8_t count)
{
    const auto r = frame::ReadRequest(slave, reg, count);
    return {r.begin(), r.end()};
}

Bytes Write(std::uint8_t slave, std::uint16_t reg, std::int32_t value)
{
    const auto w = frame::WriteRequest(slave, reg, value);
    return {w.begin(), w.end()};
}

Bytes ReadReply(std::uint8_t slave, std::vector<std::int32_t> values)
{
    // The count byte holds four per value, so three values give 12; it has room for 63 values at
    // most.
    Bytes reply{slave, frame::kReadFunction, static_cast<std::uint8_t>(values.size() * 4)};
    for (const std::int32_t v : values) {
        std::uint8_t word[4];
        frame::PutBigEndian32(word, v);
        reply.insert(reply.end(), word, word + 4);
    }
    reply.resize(reply.size() + 2);
    frame::PutCrc(reply.data(), reply.size() - 2);
    return reply;
}

Bytes Exception(std::uint8_t slave, std::uint8_t function, std::uint8_t code)
{
    // The two zeros keep the place of the CRC, which is worked out over the three bytes before
    // them.
    Bytes reply{slave, static_cast<std::uint8_t>(function | frame::kExceptionBit), code, 0, 0};
    frame::PutCrc(reply.data(), 3);
    return reply;
}

// Inverts the last CRC byte only, so the address and function still read as they did.
Bytes Damaged(Bytes frame)
{
    frame.back() ^= 0xFF;
    return frame;
}

// Empty bytes have a meaning of their own: received, they are a wait that ended with nothing;
// sent, a request of which no byte left.
struct Step {
    enum { Send, Receive, Drain } action;
    Bytes bytes;
};

// The parts of an event that are the same on every run. The round trip itself varies, so only its
// presence is kept.
struct Seen {
    Kind kind;
    std::uint8_t address;
    std::string meaning;
    bool timed;

    bool operator==(const Seen&) const = default;
};

// Plays the steps in order into the caller's tap and returns the events it reported, in the order
// they came.
std::vector<Seen> Replay(LineTraffic& traffic, const std::vector<Step>& steps)
{
    std::vector<Seen> seen;
    traffic.SetListener([&](const TrafficEvent& e) {
        std::string meaning = e.meaning;
        // The text from "after" on tells how long the wait was. Cutting there leaves "no reply "
        // with its trailing space, which is why the expected texts end in one.
        if (e.kind == Kind::NoReply)  // its wait is the test's own
            meaning = meaning.substr(0, meaning.find("after"));
        seen.push_back({e.kind, e.address, meaning, e.roundTrip.has_value()});
    });
    for (const Step& step : steps) {
        switch (step.action) {
        case Step::Send: traffic.Sent(step.bytes, LineTraffic::Clock::now()); break;
        case Step::Receive: traffic.Received(step.bytes); break;
        case Step::Drain: traffic.Drained(step.bytes); break;
        }
    }
    // The listener refers to the local list, while the tap belongs to the caller and lives on, so
    // it is taken off before the list goes.
    traffic.SetListener({});
    return seen;
}

// The address is turned into an int because a stream would print a std::uint8_t as a character.
void PrintTo(const Seen& s, std::ostream* os)
{
    *os << static_cast<int>(s.kind) << " @" << int{s.address} << " \"" << s.meaning << "\"" << (s.timed ? " timed" : "");
}

// What a frame is called depends on the request still open. The same good reply is a Reply when it
// answers that request and Late once the request is settled, or when the meter or the number of
// values does not match. A late frame leaves the request open, so a silence after it still ends in
// NoReply. Damaged bytes are put down to the meter asked if a request is open, and to address 0 in
// a drain.
TEST(LineTraffic, EachFrameIsNamedInTheLightOfTheRequestInProgress)
{
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<Seen> expected;
    };
    const Bytes read = Read(3, 0x0111, 1);
    const Bytes reply = ReadReply(3, {4});
    const Bytes write = Write(3, 0x0999, 1);
    const std::vector<Case> cases = {
        {"a read and its answer",
         {{Step::Send, read}, {Step::Receive, reply}},
         {{Kind::Request, 3, "read 0x0111", false}, {Kind::Reply, 3, "read 0x0111 → 4", true}}},
        {"a read of a run",
         {{Step::Send, Read(3, 0x0100, 3)}, {Step::Receive, ReadReply(3, {1, -2, 3})}},
         {{Kind::Request, 3, "read 0x0100 ×3", false}, {Kind::Reply, 3, "read 0x0100 → 1, -2, 3", true}}},
        {"a write and its echo",
         {{Step::Send, write}, {Step::Receive, write}},
         {{Kind::Request, 3, "write 0x0999 = 1", false}, {Kind::Reply, 3, "write 0x0999 = 1", true}}},
        {"a refusal",
         {{Step::Send, read}, {Step::Receive, Exception(3, frame::kReadFunction, 2)}},
         {{Kind::Request, 3, "read 0x0111", false}, {Kind::Exception, 3, "exception 2", true}}},
        {"nothing in time",
         {{Step::Send, read}, {Step::Receive, {}}},
         {{Kind::Request, 3, "read 0x0111", false}, {Kind::NoReply, 3, "no reply ", false}}},
        {"a damaged answer, counted against the meter asked",
         {{Step::Send, read}, {Step::Receive, Damaged(reply)}},
         {{Kind::Request, 3, "read 0x0111", false}, {Kind::Damaged, 3, "CRC error", false}}},
        {"an answer that comes twice: the second is owed by nobody",
         {{Step::Send, read}, {Step::Receive, reply}, {Step::Receive, reply}},
         {{Kind::Request, 3, "read 0x0111", false},
          {Kind::Reply, 3, "read 0x0111 → 4", true},
          {Kind::Late, 3, "late reply drained", false}}},
        {"a late answer to the request before: not this one's, which is still awaited",
         {{Step::Send, Read(3, 0x0112, 1)}, {Step::Receive, ReadReply(3, {4, 5})}, {Step::Receive, {}}},
         {{Kind::Request, 3, "read 0x0112", false},
          {Kind::Late, 3, "late reply drained", false},
          {Kind::NoReply, 3, "no reply ", false}}},
        {"another meter's frame",
         {{Step::Send, read}, {Step::Receive, ReadReply(7, {4})}},
         {{Kind::Request, 3, "read 0x0111", false}, {Kind::Late, 7, "late reply drained", false}}},
        {"nobody answers a broadcast, which is no time-out",
         {{Step::Send, Write(0, 0x0999, 0)}, {Step::Receive, {}}},
         {{Kind::Request, 0, "write 0x0999 = 0", false}}},
        {"a request cut short on the wire, and one that never left",
         {{Step::Send, Bytes(read.begin(), read.begin() + 3)}, {Step::Receive, reply}, {Step::Send, {}},
          {Step::Receive, {}}},
         {{Kind::Request, 3, "request (3 bytes)", false},
          {Kind::Late, 3, "late reply drained", false},
          {Kind::NoReply, 3, "no reply ", false}}},
        {"a drain",
         {{Step::Drain, reply}, {Step::Drain, Damaged(reply)}},
         {{Kind::Late, 3, "late reply drained", false}, {Kind::Late, 0, "late reply drained", false}}},
    };
    for (const Case& c : cases) {
        // A new tap for each case, so that a request left open by one cannot colour the frames of
        // the next.
        LineTraffic traffic;
        EXPECT_EQ(Replay(traffic, c.steps), c.expected) << c.what;
    }
}

// Meter 3 gets two plain exchanges. Meter 5 gets a time-out, a retry and a refusal, then a damaged
// frame is drained. That makes 2 + 2 = 4 requests for the line.
TEST(LineTraffic, CountsPerMeterAndForTheLine)
{
    LineTraffic traffic;
    const Bytes read = Read(3, 0x0111, 1);
    for (int i = 0; i < 2; ++i) {
        traffic.Sent(read, LineTraffic::Clock::now());
        traffic.Received(ReadReply(3, {4}));
    }
    traffic.Sent(Read(5, 0x0111, 1), LineTraffic::Clock::now());
    traffic.Received({});
    // A retry is counted by this call alone; the request sent next counts as a request like any
    // other.
    traffic.Retrying(5);
    traffic.Sent(Read(5, 0x0111, 1), LineTraffic::Clock::now());
    // A refusal counts twice, as a reply and as an exception, hence "1 replies" and "1 exceptions"
    // for meter 5.
    traffic.Received(Exception(5, frame::kReadFunction, 2));
    // The bytes were built for meter 5, but with a wrong CRC their address proves nothing: neither
    // meter 5 nor an entry for address 0 gets the count.
    traffic.Drained(Damaged(ReadReply(5, {1})));

    const auto stats = traffic.Snapshot();
    // Both references point into the local snapshot, and at() throws if a meter has no entry.
    const ExchangeCounters& three = stats.meters.at(3);
    const ExchangeCounters& five = stats.meters.at(5);
    // The round-trip times differ from run to run, so the text is compared only up to ", rtt".
    EXPECT_EQ(three.Summary().substr(0, three.Summary().find(", rtt")),
              "2 requests, 2 replies, 0 time-outs, 0 damaged, 0 exceptions, 0 retries, 0 late replies drained");
    EXPECT_EQ(five.Summary().substr(0, five.Summary().find(", rtt")),
              "2 requests, 1 replies, 1 time-outs, 0 damaged, 1 exceptions, 1 retries, 0 late replies drained");
    EXPECT_EQ(stats.line.requests, 4u);
    EXPECT_EQ(stats.line.late, 1u);  // whose sender cannot be told: the line's only
    EXPECT_EQ(stats.meters.count(0), 0u);
    // Only the order of the three times can be checked, as their values depend on the machine.
    EXPECT_LE(three.MinRoundTrip(), three.MeanRoundTrip());
    EXPECT_LE(three.MeanRoundTrip(), three.MaxRoundTrip());
    EXPECT_NE(stats.line.Summary().find(", rtt "), std::string::npos);

    traffic.ResetStatistics();
    // The whole text is compared this time: with no exchange timed, the summary has no ", rtt"
    // part.
    EXPECT_EQ(traffic.Snapshot().line.Summary(),
              "0 requests, 0 replies, 0 time-outs, 0 damaged, 0 exceptions, 0 retries, 0 late replies drained");
}

}  // namespace

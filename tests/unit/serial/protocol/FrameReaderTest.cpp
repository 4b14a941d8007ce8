// How the one reader of the line cuts what arrives into frames, on a line
// whose bytes come in chunks as a script says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedTransport.h"
#include "serial/protocol/FrameReader.h"
#include "serial/protocol/Frames.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

Bytes WithCrc(Bytes body)
{
    body.resize(body.size() + 2);
    frame::PutCrc(body.data(), body.size() - 2);
    return body;
}

Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Bytes kReadReply = WithCrc({1, 0x03, 0x04, 0, 0, 0, 7});
const Bytes kRefusal = WithCrc({1, 0x83, 0x02});
const Bytes kEcho = [] {
    const auto request = frame::WriteRequest(1, 0x0700, 3);
    return Bytes(request.begin(), request.end());
}();
const Bytes kNoise{0x01, 0x44, 0x55, 0x66};

struct Arrival {
    const char* what;
    std::vector<Bytes> chunks;
    std::vector<Bytes> frames;
};

// The frames the reader still gives, from what it holds and what the line brings.
std::vector<Bytes> FramesOf(ScriptedTransport& line, FrameReader reader = {})
{
    std::vector<Bytes> frames;
    for (;;) {
        Bytes frame = reader.NextFrame(line, FrameReader::Clock::now() + milliseconds(200), milliseconds(20));
        if (frame.empty())
            return frames;
        frames.push_back(std::move(frame));
    }
}

TEST(FrameReader, CutsWhatArrivesIntoFramesByTheirLength)
{
    const Bytes overlong(70, 0x5A);
    const Arrival arrivals[] = {
        {"two replies in one read", {Joined({kReadReply, kReadReply})}, {kReadReply, kReadReply}},
        {"a reply in bursts",
         {Bytes(kReadReply.begin(), kReadReply.begin() + 3), Bytes(kReadReply.begin() + 3, kReadReply.end())},
         {kReadReply}},
        {"a refusal right before an echo", {Joined({kRefusal, kEcho})}, {kRefusal, kEcho}},
        {"noise ends at a silence", {kNoise}, {kNoise}},
        {"longer than any reply", {overlong}, {Bytes(60, 0x5A), Bytes(10, 0x5A)}},
    };
    for (const Arrival& arrival : arrivals) {
        ScriptedTransport line(arrival.chunks);
        EXPECT_EQ(FramesOf(line), arrival.frames) << arrival.what;
    }
}

// The line's copy of what was sent is taken out exactly, wherever it sits
// among what came; the frames around it stay whole and in their order.
TEST(FrameReader, TakesTheLinesCopyOfWhatWasSentAndLeavesTheRest)
{
    const auto request = frame::ReadRequest(1, 0x0110, 1);
    const Bytes sent(request.begin(), request.end());
    struct Case {
        const char* what;
        std::vector<Bytes> chunks;
        bool taken;
        std::vector<Bytes> framesLeft;
    };
    const Case cases[] = {
        {"the copy, then the reply", {Joined({sent, kReadReply})}, true, {kReadReply}},
        {"the copy in bursts", {Bytes(sent.begin(), sent.begin() + 3), Bytes(sent.begin() + 3, sent.end())}, true, {}},
        {"a late reply before the copy", {kRefusal, sent, kReadReply}, true, {kRefusal, kReadReply}},
        {"the copy inside a late reply",
         {Joined({Bytes(kReadReply.begin(), kReadReply.begin() + 4), sent,
                  Bytes(kReadReply.begin() + 4, kReadReply.end())})},
         true,
         {kReadReply}},
        {"no copy, only the reply", {kReadReply}, false, {kReadReply}},
        {"a copy cut short", {Bytes(sent.begin(), sent.begin() + 6)}, false, {Bytes(sent.begin(), sent.begin() + 6)}},
    };
    for (const Case& c : cases) {
        ScriptedTransport line(c.chunks);
        FrameReader reader;
        EXPECT_EQ(reader.TakeEcho(line, sent, FrameReader::Clock::now() + milliseconds(200)), c.taken) << c.what;
        EXPECT_EQ(FramesOf(line, reader), c.framesLeft) << c.what;
    }
}

// A drain reads through the same reader, and drops what it had buffered;
// every byte it drops is handed back, for the traffic view.
TEST(FrameReader, ADrainTakesEverythingUntilTheLineIsQuiet)
{
    ScriptedTransport line({kReadReply, kNoise, kEcho});
    FrameReader reader;
    ASSERT_TRUE(reader.HasInput(line));
    const auto dropped = reader.DiscardUntilQuiet(line, milliseconds(150),
                                                  FrameReader::Clock::now() + milliseconds(1500), milliseconds(20));
    EXPECT_TRUE(line.Spent());
    EXPECT_FALSE(reader.HasInput(line));
    Bytes all;
    for (const Bytes& frame : dropped)
        all.insert(all.end(), frame.begin(), frame.end());
    Bytes expected = kReadReply;
    expected.insert(expected.end(), kNoise.begin(), kNoise.end());
    expected.insert(expected.end(), kEcho.begin(), kEcho.end());
    EXPECT_EQ(all, expected);
    EXPECT_EQ(dropped.front(), kReadReply);
}

}  // namespace

#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

class LineTransport;

// Cuts what arrives on the line into frames: the one reader of the line, for
// replies, probes and drains alike. Bytes beyond the frame asked for stay
// buffered for the next call, so that a reply right behind another (a late
// one, a repeated one) is seen as a frame of its own and never merges into
// the answer that follows it.
class FrameReader {
public:
    using Clock = std::chrono::steady_clock;

    // The next frame: complete by its length, or ended by `silence` once its
    // length cannot be told or its rest does not come. Empty when nothing began
    // to arrive before the deadline.
    std::vector<std::uint8_t> NextFrame(LineTransport& line, Clock::time_point deadline,
                                        std::chrono::milliseconds silence);
    // Takes the line's own copy of bytes just sent out of the input: their first
    // occurrence among what came by the deadline, the bytes around it left as
    // they were. False when it did not come.
    bool TakeEcho(LineTransport& line, const std::vector<std::uint8_t>& sent, Clock::time_point deadline);
    // True when bytes are waiting already, buffered or on the line; never waits.
    bool HasInput(LineTransport& line);
    // Drops what is buffered and the frames that follow until none has begun
    // for `quiet`, or `limit` has passed (a line that never falls silent must
    // not hold the caller forever). Returns what it dropped, frame by frame.
    std::vector<std::vector<std::uint8_t>> DiscardUntilQuiet(LineTransport& line, std::chrono::milliseconds quiet, Clock::time_point limit,
                           std::chrono::milliseconds silence);
    void Clear() { buffer_.clear(); }

private:
    // Appends what the line has by the deadline; false when nothing came.
    bool Fill(LineTransport& line, Clock::time_point deadline);
    std::vector<std::uint8_t> Take(std::size_t size);

    std::vector<std::uint8_t> buffer_;
};

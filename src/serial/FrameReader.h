#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

class SerialPort;

// Cuts what arrives on the line into frames. Bytes beyond the frame asked for
// stay buffered for the next call, so that a reply right behind another (a
// late one, a repeated one) is seen as a frame of its own and never merges
// into the answer that follows it.
class FrameReader {
public:
    using Clock = std::chrono::steady_clock;

    // The next frame: complete by its length, or ended by `silence` once its
    // length cannot be told or its rest does not come. Empty when nothing began
    // to arrive before the deadline.
    std::vector<std::uint8_t> NextFrame(SerialPort& port, Clock::time_point deadline,
                                        std::chrono::milliseconds silence);
    // True when bytes are waiting already, buffered or on the port; never waits.
    bool HasInput(SerialPort& port);
    void Clear() { buffer_.clear(); }

private:
    // Appends what the port has within `wait`; false when nothing came.
    bool Fill(SerialPort& port, std::chrono::milliseconds wait);
    std::vector<std::uint8_t> Take(std::size_t size);

    std::vector<std::uint8_t> buffer_;
};

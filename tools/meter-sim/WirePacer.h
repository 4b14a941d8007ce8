#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class LineEndpoint;

// Releases replies onto the line. With wire-time emulation a reply
// starts once the request would have finished arriving on the real line, plus
// the meter's turnaround, and its bytes leave at the rate of the line.
class WirePacer {
public:
    using Clock = std::chrono::steady_clock;

    struct Settings {
        bool emulateWireTime = false;
        int speed = 0;             // bit/s; 0 = as the loader configured the port
        int bitsPerCharacter = 0;  // 0 = from the port's framing
        std::chrono::milliseconds turnaround{0};
    };

    // Waits until the given time; false when the simulator is asked to stop meanwhile.
    using Sleeper = std::function<bool(Clock::time_point)>;

    WirePacer(Settings settings, Sleeper sleepUntil) : settings_(settings), sleepUntil_(std::move(sleepUntil)) {}

    // requestEnd: when the last byte of the request was received. A stop request
    // drops the rest of the reply. Returns when the reply's last bytes were
    // handed to the line: the loader cannot have had the whole reply before.
    Clock::time_point Send(LineEndpoint& line, Clock::time_point requestEnd, std::size_t requestSize,
              const std::vector<std::uint8_t>& reply, std::chrono::milliseconds extraDelay) const;

private:
    Clock::duration CharacterTime(const LineEndpoint& line) const;

    Settings settings_;
    Sleeper sleepUntil_;
};

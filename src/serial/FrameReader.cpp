#include "serial/FrameReader.h"

#include <algorithm>
#include <array>

#include "serial/Frames.h"
#include "serial/SerialPort.h"

namespace {

// How long the rest of a frame of known length may keep the reader past its deadline.
constexpr std::chrono::milliseconds kRestOfFrame{200};

std::chrono::milliseconds RemainingTime(FrameReader::Clock::time_point deadline)
{
    return std::max(std::chrono::milliseconds::zero(),
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - FrameReader::Clock::now()));
}

}  // namespace

std::vector<std::uint8_t> FrameReader::NextFrame(SerialPort& port, Clock::time_point deadline,
                                                 std::chrono::milliseconds silence)
{
    for (;;) {
        const std::size_t length = frame::FrameLength(buffer_.data(), buffer_.size());
        const bool known = length != frame::kLengthNotYetKnown && length != frame::kLengthUnknowable;
        if (known && buffer_.size() >= length)
            return Take(length);
        if (buffer_.size() >= frame::kReadReplyCapacity)
            return Take(frame::kReadReplyCapacity);  // longer than any reply: cut, the rest is a frame of its own
        // A frame that has begun is read to its end, past the deadline if need be:
        // a cut-off frame would leave its tail to be taken for the start of the
        // next. Its bytes may come in bursts (USB adapters, a busy gateway); one
        // whose length cannot be told ends at a silence.
        std::chrono::milliseconds wait = RemainingTime(deadline);
        if (!buffer_.empty())
            wait = length == frame::kLengthUnknowable ? silence : kRestOfFrame;
        if (wait == std::chrono::milliseconds::zero() || !Fill(port, wait))
            return Take(buffer_.size());  // whatever came: a cut-off or damaged frame, or nothing
    }
}

bool FrameReader::HasInput(SerialPort& port)
{
    return !buffer_.empty() || Fill(port, std::chrono::milliseconds::zero());
}

bool FrameReader::Fill(SerialPort& port, std::chrono::milliseconds wait)
{
    std::array<std::uint8_t, 256> chunk{};
    const std::size_t n = port.ReadAvailable(chunk.data(), chunk.size(), wait);
    buffer_.insert(buffer_.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    return n > 0;
}

std::vector<std::uint8_t> FrameReader::Take(std::size_t size)
{
    std::vector<std::uint8_t> frame(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size));
    return frame;
}

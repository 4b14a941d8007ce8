#include "serial/protocol/FrameReader.h"

#include <algorithm>
#include <array>

#include "serial/protocol/Frames.h"
#include "serial/transport/LineTransport.h"

namespace {

// How long the rest of a frame of known length may keep the reader past its deadline.
constexpr std::chrono::milliseconds kRestOfFrame{200};

}  // namespace

std::vector<std::uint8_t> FrameReader::NextFrame(LineTransport& line, Clock::time_point deadline,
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
        Clock::time_point waitUntil = deadline;
        if (!buffer_.empty())
            waitUntil = line.Now() + (length == frame::kLengthUnknowable ? silence : kRestOfFrame);
        else if (line.Now() >= deadline)
            return {};
        if (!Fill(line, waitUntil))
            return Take(buffer_.size());  // whatever came: a cut-off or damaged frame, or nothing
    }
}

bool FrameReader::TakeEcho(LineTransport& line, const std::vector<std::uint8_t>& sent, Clock::time_point deadline)
{
    // A line that keeps sending must not hold the caller past the deadline.
    for (bool more = true; more; more = line.Now() < deadline && Fill(line, deadline)) {
        const auto echo = std::search(buffer_.begin(), buffer_.end(), sent.begin(), sent.end());
        if (echo != buffer_.end()) {
            buffer_.erase(echo, echo + static_cast<std::ptrdiff_t>(sent.size()));
            return true;
        }
    }
    return false;
}

bool FrameReader::HasInput(LineTransport& line) { return !buffer_.empty() || Fill(line, line.Now()); }

std::vector<std::vector<std::uint8_t>> FrameReader::DiscardUntilQuiet(LineTransport& line,
                                                                      std::chrono::milliseconds quiet,
                                                                      Clock::time_point limit,
                                                                      std::chrono::milliseconds silence)
{
    std::vector<std::vector<std::uint8_t>> dropped;
    if (!buffer_.empty())
        dropped.push_back(Take(buffer_.size()));
    for (auto now = line.Now(); now < limit; now = line.Now()) {
        std::vector<std::uint8_t> frame = NextFrame(line, std::min(limit, now + quiet), silence);
        if (frame.empty())
            break;
        dropped.push_back(std::move(frame));
    }
    return dropped;
}

bool FrameReader::Fill(LineTransport& line, Clock::time_point deadline)
{
    if (!line.WaitReadable(deadline))
        return false;
    std::array<std::uint8_t, 256> chunk{};
    const std::size_t n = line.ReadAvailable(chunk.data(), chunk.size());
    buffer_.insert(buffer_.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    return n > 0;
}

std::vector<std::uint8_t> FrameReader::Take(std::size_t size)
{
    std::vector<std::uint8_t> frame(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size));
    return frame;
}

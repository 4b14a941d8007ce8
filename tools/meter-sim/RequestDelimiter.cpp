/*
 * Collects received bytes in pending_ and hands out whole requests whose CRC is good, one per
 * call. Callers append, then call NextRequest until it returns nothing.
 */
#include "RequestDelimiter.h"

#include "serial/protocol/Frames.h"

namespace {

std::size_t RequestLength(std::uint8_t function)
{
    switch (function) {
    case frame::kReadFunction: return frame::kReadRequestSize;
    case frame::kWriteFunction: return frame::kWriteRequestSize;
    // Zero marks a function no request can have, so NextRequest drops a byte instead of waiting.
    default: return 0;
    }
}

}  // namespace

void RequestDelimiter::Append(const std::uint8_t* bytes, std::size_t size)
{
    pending_.insert(pending_.end(), bytes, bytes + size);
}

std::optional<std::vector<std::uint8_t>> RequestDelimiter::NextRequest()
{
    while (pending_.size() >= 2) {
        const std::size_t length = RequestLength(pending_[1]);
        if (length != 0 && pending_.size() < length)
            return std::nullopt;  // wait for the rest
        if (length != 0 && frame::HasValidCrc(pending_.data(), length)) {
            std::vector<std::uint8_t> request(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(length));
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(length));
            return request;
        }
        // Only one byte goes, since a real request may start at the very next one.
        pending_.erase(pending_.begin());
    }
    return std::nullopt;
}

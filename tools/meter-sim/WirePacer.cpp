/*
 * Works out when each byte of a reply is due and writes it on that schedule, or the whole reply at
 * once when wire time is not emulated.
 */
#include "WirePacer.h"

#include <algorithm>

#include "LineEndpoint.h"

WirePacer::Clock::duration WirePacer::CharacterTime(const LineEndpoint& line) const
{
    const LineSettings framing = line.LineFraming();
    const int speed = settings_.speed > 0 ? settings_.speed : framing.speed;
    const int bits = settings_.bitsPerCharacter > 0 ? settings_.bitsPerCharacter : framing.BitsPerCharacter();
    // For example, 11 bits at 9600 bit/s take about 1.15 ms.
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(bits) / speed));
}

WirePacer::Clock::time_point WirePacer::Send(LineEndpoint& line, Clock::time_point requestEnd, std::size_t requestSize,
                                             const std::vector<std::uint8_t>& reply,
                                             std::chrono::milliseconds extraDelay) const
{
    Clock::time_point start = requestEnd + settings_.turnaround + extraDelay;
    // This value is returned if a stop comes before anything is written.
    Clock::time_point lastWrite = Clock::now();
    if (!settings_.emulateWireTime) {
        if (sleepUntil_(start)) {
            lastWrite = Clock::now();
            line.Write(reply.data(), reply.size());
        }
        return lastWrite;
    }
    const Clock::duration character = CharacterTime(line);
    // Adds the time the request itself would have spent on the wire.
    start += character * static_cast<long>(requestSize);
    // Each byte leaves when its last bit would have; late wake-ups release the backlog together.
    std::size_t sent = 0;
    while (sent < reply.size()) {
        if (!sleepUntil_(start + character * static_cast<long>(sent + 1)))
            return lastWrite;
        lastWrite = Clock::now();
        const auto due = static_cast<std::size_t>((lastWrite - start) / character);
        // Sends at least one byte per pass and never more than remain: with 2 sent, 5 due and 10
        // in the reply, count is 3.
        const std::size_t count = std::min(reply.size(), std::max(due, sent + 1)) - sent;
        line.Write(reply.data() + sent, count);
        sent += count;
    }
    return lastWrite;
}

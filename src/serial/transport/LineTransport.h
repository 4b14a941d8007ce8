#pragma once
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "resources/causes/Cause.h"
#include "serial/transport/LineSettings.h"

// What carries the frames to the meters: a serial device or a serial-to-Ethernet
// gateway. It moves bytes and waits for them; cutting them into frames and
// judging them is left to the layers above, which are the same for every kind.
// A transport is made closed, opened once, and closed when destroyed.
class LineTransport {
public:
    using Clock = std::chrono::steady_clock;

    LineTransport() = default;
    LineTransport(const LineTransport&) = delete;
    LineTransport& operator=(const LineTransport&) = delete;
    virtual ~LineTransport() = default;

    // Opens the device the text names, for exclusive use; false when it cannot
    // be opened or reached.
    virtual bool Open(const std::string& deviceText) = 0;
    // Sets the framing of the line, where the transport is the one to set it.
    virtual bool Configure(const LineSettings& settings) = 0;
    // Why the last Open or Configure failed, the system's words in it; no cause after a success.
    const Cause& OpenFailure() const { return openFailure_; }
    // Why the open device went away (it failed or hung up, the gateway closed
    // the connection), in the system's words; empty while it is there. A lost
    // device stays lost: only a new transport opens it again.
    const std::string& Loss() const { return loss_; }

    // Waits until input can be read, at most until the deadline (a deadline
    // passed already asks without waiting); false when none came or the line went away.
    virtual bool WaitReadable(Clock::time_point deadline) = 0;
    // What has come, up to `capacity` bytes, without waiting; 0 when nothing has.
    virtual std::size_t ReadAvailable(std::uint8_t* buffer, std::size_t capacity) = 0;
    // Writes all bytes by the deadline; returns the count actually written.
    virtual std::size_t WriteAll(const std::uint8_t* bytes, std::size_t size, Clock::time_point deadline) = 0;
    // The time the line's deadlines are counted in: the system's steady clock,
    // or a scripted line's own, so that the exchange logic can be tested in
    // milliseconds of virtual time.
    virtual Clock::time_point Now() const { return Clock::now(); }
    // Whether frames come at the pace of the line the settings describe; a
    // gateway hands them over whole, timed by a serial line of its own.
    virtual bool PacedByTheLine() const { return true; }

protected:
    void SetOpenFailure(Cause failure) { openFailure_ = std::move(failure); }
    // The first reason counts: what follows a loss is its consequence.
    void NoteLoss(std::string reason)
    {
        if (loss_.empty())
            loss_ = std::move(reason);
    }

private:
    Cause openFailure_;
    std::string loss_;
};

// The milliseconds left until the deadline, for the system's waits; 0 once it has passed.
inline int RemainingMs(LineTransport::Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - LineTransport::Clock::now()).count();
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, INT_MAX));
}

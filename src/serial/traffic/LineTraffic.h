#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "serial/traffic/ExchangeCounters.h"
#include "serial/traffic/TrafficEvent.h"

// Watches the frames of one line: counts what became of the exchanges, per
// meter and for the line, and hands each frame, decoded, to whoever listens
// (the traffic view, `vmr24ctl --traffic`). The exchanging thread reports
// here and never waits for a listener: one that is slow must buffer.
class LineTraffic {
public:
    using Clock = std::chrono::steady_clock;
    // Runs on the exchanging thread with the tap locked: it must return quickly.
    using Listener = std::function<void(const TrafficEvent&)>;

    struct Statistics {
        ExchangeCounters line;
        std::map<std::uint8_t, ExchangeCounters> meters;
    };

    // A request is on the wire; its first byte went out at `started`.
    void Sent(const std::vector<std::uint8_t>& request, Clock::time_point started);
    // What came for the request in progress: its answer, a damaged frame, one
    // it does not owe, or nothing (empty).
    void Received(const std::vector<std::uint8_t>& frame);
    // A frame thrown away unread while the line was brought to quiet.
    void Drained(const std::vector<std::uint8_t>& frame);
    // A late answer, come before the catch-up read's, taken for its request.
    void LateAnswerUsed(const std::vector<std::uint8_t>& frame);
    // The request to the meter is being made again after it brought no usable reply.
    void Retrying(std::uint8_t address);

    // An empty listener stops the handing over; once this returns, the old one is not called again.
    void SetListener(Listener listener);
    Statistics Snapshot() const;
    void ResetStatistics();

private:
    struct Pending {
        std::vector<std::uint8_t> request;
        Clock::time_point started;  // its first byte out
        Clock::time_point sent;     // its last byte out
    };

    TrafficEvent Judge(const std::vector<std::uint8_t>& frame, Clock::time_point now);
    void Publish(TrafficEvent& event, const std::vector<std::uint8_t>& bytes);

    mutable std::mutex mutex_;
    Listener listener_;
    Statistics statistics_;
    std::optional<Pending> pending_;
};

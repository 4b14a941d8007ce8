#pragma once
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "serial/traffic/TrafficEvent.h"

// Frames handed over by the exchanging thread, kept until a viewer takes them.
// Pushing never waits for the viewer; when the viewer falls behind, the
// oldest frames give way, so the buffer never holds more than its capacity.
class TrafficBuffer {
public:
    explicit TrafficBuffer(std::size_t capacity) : capacity_(capacity) {}

    void Push(const TrafficEvent& event);
    // What was pushed since the last take, oldest first.
    std::vector<TrafficEvent> Take();

private:
    std::mutex mutex_;
    std::deque<TrafficEvent> events_;
    std::size_t capacity_;
};

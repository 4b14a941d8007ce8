#pragma once
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "serial/traffic/TrafficEvent.h"

// Frames handed over by the exchanging thread, kept until a viewer takes them.
// Pushing never waits for the viewer; when the viewer falls behind, the
// oldest frames give way, so the buffer never holds more than its capacity.
// The viewer is woken once per take, not once per frame: Push and Poke say
// when a wake is due.
class TrafficBuffer {
public:
    explicit TrafficBuffer(std::size_t capacity) : capacity_(capacity) {}

    // True when the viewer must be woken: it has taken everything woken for before.
    bool Push(const TrafficEvent& event);
    // The same for traffic the viewer does not list (it is paused), whose counters it shows.
    bool Poke();
    // What was pushed since the last take, oldest first.
    std::vector<TrafficEvent> Take();

private:
    bool WakeDue();

    std::mutex mutex_;
    std::deque<TrafficEvent> events_;
    std::size_t capacity_;
    bool woken_ = false;  // a wake is on its way and no take has followed it
};

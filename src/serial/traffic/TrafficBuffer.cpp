/*
 * Queues traffic events under one mutex; Take empties the queue and lowers woken_ in one locked
 * step, so no later Push goes unannounced.
 */
#include "serial/traffic/TrafficBuffer.h"

#include <utility>

bool TrafficBuffer::Push(const TrafficEvent& event)
{
    std::lock_guard lock(mutex_);
    if (events_.size() >= capacity_)
        events_.pop_front();
    events_.push_back(event);
    return WakeDue();
}

bool TrafficBuffer::Poke()
{
    std::lock_guard lock(mutex_);
    return WakeDue();
}

// The caller holds mutex_; the first call after a Take returns true, repeats return false.
bool TrafficBuffer::WakeDue() { return !std::exchange(woken_, true); }

std::vector<TrafficEvent> TrafficBuffer::Take()
{
    std::lock_guard lock(mutex_);
    std::vector<TrafficEvent> taken(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
    events_.clear();
    woken_ = false;
    return taken;
}

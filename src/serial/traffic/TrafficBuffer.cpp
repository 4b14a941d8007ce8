#include "serial/traffic/TrafficBuffer.h"

void TrafficBuffer::Push(const TrafficEvent& event)
{
    std::lock_guard lock(mutex_);
    if (events_.size() >= capacity_)
        events_.pop_front();
    events_.push_back(event);
}

std::vector<TrafficEvent> TrafficBuffer::Take()
{
    std::lock_guard lock(mutex_);
    std::vector<TrafficEvent> taken(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
    events_.clear();
    return taken;
}

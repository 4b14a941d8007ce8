#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The order of the polls: one meter per tick, 500 ms (the window's pace) or the
// given gap between the meters of a cycle, the interval between cycles.
class MonitorSchedule {
public:
    static constexpr int kBetweenMeters = 500;
    static constexpr std::int32_t kShortestInterval = 500;
    static constexpr std::int32_t kLongestInterval = 3'600'000;

    static std::int32_t ClampInterval(std::int32_t interval);

    void Begin(std::vector<std::int32_t> addresses, std::int32_t interval, int betweenMeters = kBetweenMeters);
    bool IsEmpty() const { return addresses_.empty(); }
    std::size_t Size() const { return addresses_.size(); }
    // The slave address of the next tick: the low 8 bits of the document's address.
    std::uint8_t CurrentAddress() const;
    std::int32_t CurrentCommAddress() const { return addresses_[index_]; }
    // Moves to the next meter after a tick.
    void Advance();
    int NextDelay() const;
    bool CycleEnded() const { return cycleEnded_; }

private:
    std::vector<std::int32_t> addresses_;
    std::size_t index_ = 0;
    std::int32_t interval_ = kShortestInterval;
    int betweenMeters_ = kBetweenMeters;
    bool cycleEnded_ = false;
};

#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <set>

// What the meter's log holds.
struct LogShape {
    int kind = 0;  // 0..3 = LOG1..LOG4
    int records = 10;
    int decimals = 1;
    std::chrono::sys_seconds start = std::chrono::sys_days{std::chrono::year{2011} / 1 / 1};
    std::set<int> restorations;  // record numbers that are power-restoration markers
};

// The meter's log: header words and records computed from the shape, so tests
// can predict every value. Phase p (0..2) of record r is (base + p) x 10^decimals + r,
// the base being 200 V, 10 A or 2 kW by kind; LOG3 adds the total, LOG4 holds
// the energy r x 10^decimals + r in kWh. A restoration marker tells a restart
// r minutes after the start of the log.
class LogStore {
public:
    static constexpr std::int32_t kRestorationMarker = static_cast<std::int32_t>(0xA0A0A0A0u);

    explicit LogStore(LogShape shape) : shape_(std::move(shape)) {}

    int RecordCount() const { return shape_.records; }
    // Words of 0x0900, 0x0901, 0x0902 (index 0..2).
    std::int32_t HeaderWord(int index) const;
    // x1..x4 of record 1..RecordCount().
    std::array<std::int32_t, 4> Record(int number) const;

private:
    std::array<std::int32_t, 4> Measurement(int number) const;
    std::array<std::int32_t, 4> Restoration(int number) const;

    LogShape shape_;
};

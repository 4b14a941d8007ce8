#pragma once
#include <optional>
#include <set>
#include <string>

// Tells once per device and run that its USB adapter's latency timer slows
// every exchange: a timer of 1 or 2 ms costs little, the usual 16 ms makes a
// Read several times slower. Unreadable sysfs says nothing.
class SlowAdapterNotice {
public:
    static constexpr int kHighestQuickLatencyMs = 2;

    // The adapter's latency timer in ms when it slows the device's exchanges
    // and has not been told of in this run; nothing otherwise.
    std::optional<int> Take(const std::string& devicePath);

private:
    std::set<std::string> told_;  // the devices told of, by their own paths
};

#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

// How a monitored line fares, as its monitor tells the fleet's outputs.
struct LineCondition {
    // From a meter's answer on the line until the line is found down (its port
    // lost, or a whole cycle without an answer); false before the first answer.
    bool connected = false;
    // The line opened anew after it was found down; tries that failed are not counted.
    std::uint64_t reopenings = 0;
    // The last whole cycle: from its first tick's start to its last tick's end,
    // the pauses between meters included, the interval after it not.
    std::optional<std::chrono::duration<double>> lastCycle;

    bool operator==(const LineCondition&) const = default;
};

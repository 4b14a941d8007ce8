#pragma once
#include <array>
#include <string>

// The display texts of one live reading of a meter, as the monitor view shows them.
struct MonitorTexts {
    std::string co2;
    std::string energy;
    std::string activePower;
    std::string reactivePower;
    std::array<std::string, 3> current;  // phases R, S, T
    std::array<std::string, 3> voltage;  // phases R, S, T
    std::string powerFactor;
    std::string frequency;

    bool operator==(const MonitorTexts&) const = default;
};

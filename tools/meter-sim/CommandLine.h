#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FaultPlan.h"
#include "LogStore.h"
#include "WirePacer.h"

// An initial register value; address 0 means every meter, timeSignal 0 a plain register.
struct RegisterPreset {
    int address = 0;
    int timeSignal = 0;
    int subSignal = 0;
    std::uint16_t reg = 0;
    std::int32_t value = 0;
};

struct SimulatorOptions {
    bool showHelp = false;
    std::string linkPath;
    std::optional<std::uint16_t> tcpPort;  // served on 127.0.0.1 instead of a pseudo-terminal
    std::vector<std::uint8_t> addresses;
    std::vector<RegisterPreset> presets;
    bool logging = false;
    bool settingModeRequired = false;
    bool echo = false;  // the line hands back every request byte, as some RS-485 adapters do
    LogShape log;
    std::string recordPath;
    std::string timesPath;
    FaultPlan faults;
    WirePacer::Settings wire;
};

// The simulator's command line.
class CommandLine {
public:
    // Throws std::invalid_argument with a message naming the bad argument.
    static SimulatorOptions Parse(const std::vector<std::string>& arguments);
    static std::string Help();
};

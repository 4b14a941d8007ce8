#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "monitor/MonitorSession.h"

// What `vmr24ctl monitor` is asked to do.
struct MonitorArguments {
    PortOptions port;                     // the line; with one meter, its address too
    std::vector<std::int32_t> addresses;  // empty: the settings file's address
    std::vector<std::string> names;       // empty: the file's name, or VMR24_<address>
    std::string settingsPath;             // empty: a new document's defaults
    std::string influxPath;               // line-protocol lines: empty none, "-" stdout
    MonitorOptions options;
    std::int32_t cycles = 0;  // polling cycles to run; 0 until a stop signal

    static const std::set<std::string> kValueOptions;
    // Checks every option; a failure leaves its reason in `error`.
    static std::optional<MonitorArguments> From(const CommandLine& line, std::string& error);

    // The meters polled: as many as addresses, or the settings file's one.
    std::size_t MeterCount() const { return addresses.empty() ? 1 : addresses.size(); }
};

#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/mqtt/MqttOptions.h"
#include "monitor/MonitorSession.h"

// One line of the monitor and its meters.
struct MonitorLine {
    PortOptions port;                     // the line; with one meter, its address too
    std::vector<std::int32_t> addresses;  // empty: the settings file's address
    std::vector<std::string> names;       // empty: the file's name, or VMR24_<address>
    std::int32_t interval = 1;            // milliseconds between polling cycles

    // The meters polled: as many as addresses, or the settings file's one.
    std::size_t MeterCount() const { return addresses.empty() ? 1 : addresses.size(); }
};

// What `vmr24ctl monitor` is asked to do.
struct MonitorArguments {
    // One line from --port, or those of --line and --site, which are polled
    // each on its own, the meters back to back, the rows naming their line.
    std::vector<MonitorLine> lines;
    bool site = false;
    std::string settingsPath;  // empty: a new document's defaults
    std::string influxPath;    // line-protocol lines: empty none, "-" stdout
    std::string metricsAddress;  // HOST:PORT to serve /metrics on; empty none
    MqttOptions mqtt;            // the broker the readings go to, if any
    MonitorOptions options;    // the interval is each line's
    std::int32_t cycles = 0;   // polling cycles to run; 0 until a stop signal
    // --reopen-on-hup, for a service: SIGHUP opens the output files again
    // instead of ending the run as a terminal's hang-up does.
    bool reopenOnHangUp = false;

    static const std::set<std::string> kValueOptions;
    // The words after `monitor`; a failure leaves its reason in `error`.
    static std::optional<MonitorArguments> From(std::vector<std::string> words, std::string& error);

    std::size_t MeterCount() const;
};

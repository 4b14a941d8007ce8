#pragma once
#include <cstdint>
#include <set>
#include <string>

struct CommandLine;

// The broker `vmr24ctl monitor --mqtt` publishes to, and how it logs in. The
// password comes from a file or the environment, never from the command line,
// which every user of the machine can read.
struct MqttOptions {
    std::string host;  // empty: no MQTT
    std::uint16_t port = 0;
    std::string user;
    std::string password;
    bool hasPassword = false;
    std::string caFile;    // TLS with the broker's certificate checked against it
    std::string clientId;  // empty: the publisher's default

    static constexpr const char* kPasswordVariable = "VMR24_MQTT_PASSWORD";
    // The options, each with a value. A function: other option sets are made from it at start-up.
    static const std::set<std::string>& ValueOptions();

    // Takes the --mqtt options of the line; the reason when they do not fit, else empty.
    std::string Take(const CommandLine& line);

    bool Wanted() const { return !host.empty(); }
    // "HOST:PORT", as messages name the broker.
    std::string Broker() const;
};

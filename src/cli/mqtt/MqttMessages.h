#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct MeterReading;
struct MonitoredMeter;

// One message to publish, retained or not.
struct MqttMessage {
    std::string topic;
    std::string payload;
    bool retain = false;

    bool operator==(const MqttMessage&) const = default;
};

// A meter as its topics name it: vmr24/<id>/state and vmr24/<id>/availability.
struct MqttMeter {
    std::string id;           // its name, or line-address for a meter that has none of its own, as a TopicLevel
    std::string discoveryId;  // the Home Assistant ids' part: [A-Za-z0-9_-] only, the same on every run
    std::string name;         // what Home Assistant shows
    std::int32_t address = 0;

    // named: the meter's name was given (--name, a settings file), not made up from its address.
    static MqttMeter Of(const std::string& line, std::int32_t address, const std::string& name, bool named);

    std::string StateTopic() const;
    std::string AvailabilityTopic() const;
};

// Each monitored meter with its MQTT names.
using MqttMeters = std::vector<std::pair<const MonitoredMeter*, MqttMeter>>;

// The first two meters that would share a topic or a Home Assistant id, if any.
std::optional<std::pair<const MqttMeter*, const MqttMeter*>> MqttIdsRepeat(const MqttMeters& meters);

// The line as its last path element: ttyUSB0 for /dev/ttyUSB0; a gateway's tcp:HOST:PORT stays whole.
std::string MqttLineName(const std::string& line);

// A topic level made of any text, UTF-8 kept: '/', '+', '#', '%', control
// characters and bytes that are no well-formed UTF-8 become %XX, so two texts
// never give the same level, and a text that is not empty no empty one.
std::string TopicLevel(const std::string& text);

// The publisher's own availability, "online" or "offline" (its last will).
std::string BridgeStatusTopic(const std::string& clientId);

// A reading as JSON, its values the very texts the CSV shows, as numbers:
//   {"time":"2023-11-14T22:13:20Z","address":7,"energy_kwh":1234.5,...,"co2_kg":466.641,"up":true}
// A value out of the meter's range is left out; a failed reading has only time, address and "up":false.
std::string StateJson(const MeterReading& reading, std::chrono::system_clock::time_point time);

// The retained Home Assistant discovery configs of the meter's sensors, one
// device per meter, for a meter counting energy in kWh (unit 0) or MWh.
std::vector<MqttMessage> DiscoveryMessages(const MqttMeter& meter, std::uint32_t unit, const std::string& clientId);

#include "cli/mqtt/MqttMessages.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <set>

#include "cli/ReadingFields.h"
#include "monitor/MonitorSession.h"

namespace {

constexpr const char* kRoot = "vmr24/";
constexpr const char* kDiscoveryPrefix = "homeassistant/sensor/";

// A sensor as Home Assistant takes it, in the order of the reading's fields.
struct Sensor {
    const char* object;  // the part of the ids that names the value, whatever the unit
    const char* name;    // the monitor file's column title
    const char* deviceClass;
    const char* stateClass;
    const char* unit;
};

std::array<Sensor, kReadingFieldCount> Sensors(std::uint32_t energyUnit)
{
    return {{{"energy", "積算電力", "energy", "total_increasing", energyUnit == 0 ? "kWh" : "MWh"},
             {"active_power", "有効電力", "power", "measurement", "kW"},
             {"reactive_power", "無効電力", "reactive_power", "measurement", "kvar"},
             {"current_r", "Ｒ相電流", "current", "measurement", "A"},
             {"current_s", "Ｓ相電流", "current", "measurement", "A"},
             {"current_t", "Ｔ相電流", "current", "measurement", "A"},
             {"voltage_r", "Ｒ相電圧", "voltage", "measurement", "V"},
             {"voltage_s", "Ｓ相電圧", "voltage", "measurement", "V"},
             {"voltage_t", "Ｔ相電圧", "voltage", "measurement", "V"},
             {"power_factor", "力率", "power_factor", "measurement", nullptr},
             {"frequency", "電源周波数", "frequency", "measurement", "Hz"},
             {"co2", "二酸化炭素排出量", nullptr, "total_increasing", "kg"}}};
}

// A JSON string: quotes, backslashes and control characters escaped; other bytes as they are (UTF-8).
std::string JsonString(const std::string& text)
{
    std::string json = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + '"';
}

std::string Member(const char* key, const std::string& json) { return JsonString(key) + ':' + json; }

std::string UtcTime(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// One sensor's config: its value from the state's JSON, "None" (unknown) where the reading has none.
std::string SensorConfig(const MqttMeter& meter, const Sensor& sensor, const char* key, const std::string& clientId)
{
    const std::string id = "vmr24_" + meter.DiscoveryId();
    const std::string entity = id + "_" + sensor.object;
    std::string json = '{' + Member("name", JsonString(sensor.name)) + ',' + Member("object_id", JsonString(entity)) +
        ',' + Member("unique_id", JsonString(entity)) + ',' + Member("state_topic", JsonString(meter.StateTopic())) +
        ',' +
        Member("value_template",
               JsonString("{{ value_json." + std::string(key) + " if value_json." + key + " is defined else 'None' }}"));
    if (sensor.deviceClass)
        json += ',' + Member("device_class", JsonString(sensor.deviceClass));
    json += ',' + Member("state_class", JsonString(sensor.stateClass));
    if (sensor.unit)
        json += ',' + Member("unit_of_measurement", JsonString(sensor.unit));
    json += ',' +
        Member("availability", '[' + ('{' + Member("topic", JsonString(BridgeStatusTopic(clientId))) + "},") + '{' +
                   Member("topic", JsonString(meter.AvailabilityTopic())) + "}]") +
        ',' + Member("availability_mode", JsonString("all")) + ",\"qos\":1,";
    json += Member("device", '{' + Member("identifiers", '[' + JsonString(id) + ']') + ',' +
                                 Member("name", JsonString(meter.name)) + ',' + Member("model", JsonString("VMR24")) +
                                 '}');
    return json + '}';
}

}  // namespace

MqttMeter MqttMeter::Of(const std::string& line, std::int32_t address, const std::string& name, bool named)
{
    const std::string lineAddress = MqttLineName(line) + "-" + std::to_string(address);
    const bool ownName = named && !name.empty();
    return {TopicLevel(ownName ? name : lineAddress), ownName ? name : lineAddress, address};
}

std::string MqttMeter::StateTopic() const { return kRoot + id + "/state"; }

std::string MqttMeter::AvailabilityTopic() const { return kRoot + id + "/availability"; }

std::string MqttMeter::DiscoveryId() const
{
    std::string safe = id;
    for (char& c : safe) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!plain)
            c = '_';
    }
    return safe;
}

std::string TopicLevel(const std::string& text)
{
    std::string level = text;
    for (char& c : level)
        if (c == '+' || c == '#' || c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    return level;
}

std::string BridgeStatusTopic(const std::string& clientId) { return kRoot + TopicLevel(clientId) + "/status"; }

std::string StateJson(const MeterReading& reading, std::chrono::system_clock::time_point time)
{
    std::string json = '{' + Member("time", JsonString(UtcTime(time))) + ',' +
        Member("address", std::to_string(reading.meter->address)) + ',';
    if (reading.ok)
        for (const auto& [key, value] : ReadingFields(reading))
            if (IsNumberText(*value))
                json += Member(key, *value) + ',';
    return json + Member("up", reading.ok ? "true" : "false") + '}';
}

std::vector<MqttMessage> DiscoveryMessages(const MqttMeter& meter, std::uint32_t unit, const std::string& clientId)
{
    const auto keys = ReadingFieldKeys(unit);
    const auto sensors = Sensors(unit);
    std::vector<MqttMessage> messages;
    for (std::size_t i = 0; i < kReadingFieldCount; ++i)
        messages.push_back({kDiscoveryPrefix + ("vmr24_" + meter.DiscoveryId()) + "/" + sensors[i].object + "/config",
                            SensorConfig(meter, sensors[i], keys[i], clientId), true});
    return messages;
}

bool MqttIdsRepeat(const MqttMeters& meters)
{
    std::set<std::string> ids;
    std::set<std::string> discoveryIds;
    for (const auto& [monitored, meter] : meters)
        if (!ids.insert(meter.id).second || !discoveryIds.insert(meter.DiscoveryId()).second)
            return true;
    return false;
}

std::string MqttLineName(const std::string& line)
{
    const std::size_t slash = line.find_last_of("/\\");
    return slash == std::string::npos || line.rfind("tcp:", 0) == 0 ? line : line.substr(slash + 1);
}

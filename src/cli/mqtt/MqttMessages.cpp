#include "cli/mqtt/MqttMessages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <map>

#include "cli/ReadingFields.h"
#include "monitor/MonitorSession.h"

namespace {

// Ends in the slash so that an id can follow directly: ttyUSB0-1 gives vmr24/ttyUSB0-1/state.
constexpr const char* kRoot = "vmr24/";
constexpr const char* kDiscoveryPrefix = "homeassistant/sensor/";

// A sensor as Home Assistant takes it, in the order of the reading's fields.
struct Sensor {
    const char* object;  // the part of the ids that names the value, whatever the unit
    const char* name;    // the monitor file's column title
    // Null leaves the key out of the config, as for co2; a null unit does the same for
    // power_factor.
    const char* deviceClass;
    const char* stateClass;
    const char* unit;
};

// The order must be that of ReadingFieldKeys, because DiscoveryMessages pairs the two by index; a
// swapped row would show one value under another's name. Only energy depends on the unit: 0 gives
// kWh, anything else MWh.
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
        // char may be signed; the UTF-8 bytes of the Japanese names would then be negative, count
        // as below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            // The escape takes six characters and the terminating zero.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + '"';
}

// json goes in as it stands, so text has to pass through JsonString first, while numbers, arrays
// and objects do not.
std::string Member(const char* key, const std::string& json) { return JsonString(key) + ':' + json; }

std::string UtcTime(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
#ifdef _WIN32
    // The two platforms take the arguments in opposite order; both fill the caller's struct, so
    // threads share no result.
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
    const std::string id = "vmr24_" + meter.discoveryId;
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

// The length of the UTF-8 sequence a byte leads, 0 for a byte that leads none.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

// A character a topic carries as it is: its length in bytes at `at`, or 0 for
// a byte to be written %XX instead. MQTT forbids '/', '+' and '#' in a level and
// takes only well-formed UTF-8 without control characters or noncharacters;
// '%' itself is written %25, so that no two texts give the same level.
std::size_t TopicCharLength(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return lead < 0x20 || lead == 0x7F || lead == '/' || lead == '+' || lead == '#' || lead == '%' ? 0 : 1;
    const std::size_t length = SequenceLength(lead);
    if (length == 0 || at + length > text.size())
        return 0;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool wellFormed = code >= kShortest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    const bool control = code <= 0x9F;
    const bool nonCharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
    return wellFormed && !control && !nonCharacter ? length : 0;
}

std::string PercentByte(char c)
{
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
    return escaped;
}

bool IdChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }

// Home Assistant's form of a text: what is not [A-Za-z0-9-] becomes '_'. Many
// texts share a form, so a name goes by it only where it changes nothing; a
// line and address keep it, as the ids of earlier runs have it.
std::string PlainId(const std::string& text)
{
    std::string id = text;
    for (char& c : id)
        if (!IdChar(c))
            c = '_';
    return id;
}

// FNV-1a over the bytes: fixed, so an id is the same on every machine and run.
std::uint32_t Fnv1a(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// A name's Home Assistant id: the name itself when it is already plain ASCII,
// so the ids of earlier runs stay; else its ASCII letters and digits, the
// address and a hash of the exact name ("Pump_1-3-1a2b3c4d", "3-1a2b3c4d").
std::string NameId(const std::string& name, std::int32_t address)
{
    if (PlainId(name) == name)
        return name;
    std::string readable;
    for (char c : name)
        if (IdChar(c) || c == '_')
            readable += c;
        else if (!readable.empty() && readable.back() != '_')
            readable += '_';
    while (!readable.empty() && readable.back() == '_')
        readable.pop_back();
    char tail[32];
    std::snprintf(tail, sizeof tail, "%d-%08x", static_cast<int>(address), static_cast<unsigned>(Fnv1a(name)));
    return readable.empty() ? tail : readable + "-" + tail;
}

// The meter that took `key` before `meter`, or null once `meter` has it.
const MqttMeter* Holder(std::map<std::string, const MqttMeter*>& taken, const std::string& key, const MqttMeter& meter)
{
    const auto [at, added] = taken.emplace(key, &meter);
    return added ? nullptr : at->second;
}

}  // namespace

MqttMeter MqttMeter::Of(const std::string& line, std::int32_t address, const std::string& name, bool named)
{
    const std::string lineAddress = MqttLineName(line) + "-" + std::to_string(address);
    if (!named || name.empty())
        return {TopicLevel(lineAddress), PlainId(lineAddress), lineAddress, address};
    return {TopicLevel(name), NameId(name, address), name, address};
}

std::string MqttMeter::StateTopic() const { return kRoot + id + "/state"; }

std::string MqttMeter::AvailabilityTopic() const { return kRoot + id + "/availability"; }

std::string TopicLevel(const std::string& text)
{
    std::string level;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = TopicCharLength(text, at);
        if (length == 0)
            level += PercentByte(text[at]);
        else
            level.append(text, at, length);
        at += std::max<std::size_t>(length, 1);
    }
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
        messages.push_back({kDiscoveryPrefix + ("vmr24_" + meter.discoveryId) + "/" + sensors[i].object + "/config",
                            SensorConfig(meter, sensors[i], keys[i], clientId), true});
    return messages;
}

std::optional<std::pair<const MqttMeter*, const MqttMeter*>> MqttIdsRepeat(const MqttMeters& meters)
{
    std::map<std::string, const MqttMeter*> byTopic;
    std::map<std::string, const MqttMeter*> byDiscoveryId;
    for (const auto& [monitored, meter] : meters) {
        const MqttMeter* earlier = Holder(byTopic, meter.id, meter);
        if (const MqttMeter* other = Holder(byDiscoveryId, meter.discoveryId, meter); !earlier)
            earlier = other;
        if (earlier)
            return std::pair{earlier, &meter};
    }
    return std::nullopt;
}

std::string MqttLineName(const std::string& line)
{
    const std::size_t slash = line.find_last_of("/\\");
    // /dev/ttyUSB0 gives ttyUSB0; COM3, which has no slash, and a tcp: line stay whole.
    return slash == std::string::npos || line.rfind("tcp:", 0) == 0 ? line : line.substr(slash + 1);
}

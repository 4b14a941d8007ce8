/*
 * Compares the topics and JSON payloads made for MQTT with their exact expected texts. A meter's
 * line, address and name go into MqttMeter::Of, which settles its topic level and its discovery
 * id; the state, availability and discovery topics are then built from those two. StateJson writes
 * a reading's values, and DiscoveryMessages describes the same values to Home Assistant, so the
 * key names in both must agree. MqttIdsRepeat finds two meters that would share a topic or an id.
 */
#include <gtest/gtest.h>

#include <set>

#include "cli/mqtt/MqttMessages.h"
#include "SampleReading.h"

namespace {

// 2023-11-14T22:13:20.123Z
const std::chrono::system_clock::time_point kTime{std::chrono::milliseconds(1'700'000'000'123LL)};

// The CSV's very texts as JSON numbers; a marker is no number, and a failed reading has none.
TEST(MqttMessages, StateHoldsTheReadingsTextsAsNumbers)
{
    const MonitoredMeter meter = MonitoredMeter::WithDefaults(7, "feeder");
    // SampleReading gives LLLL as the second current and HHHH as the third voltage, so current_s_a
    // and voltage_t_v are missing here instead of being null or text. The other values keep their
    // trailing zeros, as in 10.500.
    const std::string values = "\"active_power_kw\":12.34,\"reactive_power_kvar\":-1.20,\"current_r_a\":10.500,"
                               "\"current_t_a\":0,\"voltage_r_v\":200.1,\"voltage_s_v\":200.3,\"power_factor\":0.98,"
                               "\"frequency_hz\":50.0,\"co2_kg\":466.641,\"up\":true}";
    // The time is written in whole seconds: the 123 milliseconds of kTime are dropped, not
    // rounded.
    const std::string head = "{\"time\":\"2023-11-14T22:13:20Z\",\"address\":7,";
    // The reading's unit picks the key, 0 for energy_kwh and 1 for energy_mwh. The number is the
    // same 1234.5 in both, as the text is not converted.
    EXPECT_EQ(StateJson(SampleReading(meter, true), kTime), head + "\"energy_kwh\":1234.5," + values);
    EXPECT_EQ(StateJson(SampleReading(meter, true, 1), kTime), head + "\"energy_mwh\":1234.5," + values);
    // The sample carries all its texts even when it failed, so it is the ok flag that keeps the
    // values out.
    EXPECT_EQ(StateJson(SampleReading(meter, false), kTime), head + "\"up\":false}");
}

// A name is a topic level of its own, UTF-8 kept and what MQTT cannot carry
// written %XX; its Home Assistant id is plain ASCII, a hash of the exact name
// beside the address unless the name is plain ASCII already. Without a name
// the line and address name the meter.
struct NameCase {
    std::string line;
    std::string name;
    // When false the name is ignored: VMR24_7 below gives ttyUSB0-7, just as an empty name does.
    bool named;
    // The part between vmr24/ and /state, after escaping.
    std::string level;
    // Goes into Home Assistant's topics and unique ids, so it is held to ASCII letters, digits,
    // "_" and "-".
    std::string discoveryId;
};

// In an id other characters become "_", and those at the ends fall away: "Pump 1号" gives Pump_1,
// then the address 7 and the hash. If nothing is left, as for ファン, the id is the address and the
// hash alone. In a level "%" is itself escaped, so a%2Fb becomes a%252Fb and stays apart from a/b,
// which becomes a%2Fb. Bytes that are not valid UTF-8 are escaped one by one.
const NameCase kNameCases[] = {
    {"/dev/ttyUSB0", "feeder", true, "feeder", "feeder"},
    {"/dev/ttyUSB0", "pump_1-a", true, "pump_1-a", "pump_1-a"},
    {"/dev/ttyUSB0", "ポンプ", true, "ポンプ", "7-c79639b8"},
    {"/dev/ttyUSB0", "ファン", true, "ファン", "7-68b49005"},
    {"/dev/ttyUSB0", "工場 A", true, "工場 A", "A-7-dc6d3d70"},
    {"/dev/ttyUSB0", "Pump 1号", true, "Pump 1号", "Pump_1-7-c2142325"},
    {"/dev/ttyUSB0", "🔌1", true, "🔌1", "1-7-be39f1a3"},
    {"/dev/ttyUSB0", "pump 1", true, "pump 1", "pump_1-7-ff2ad760"},
    {"/dev/ttyUSB0", "pump.1", true, "pump.1", "pump_1-7-1b1bf8ea"},
    {"/dev/ttyUSB0", "a_b", true, "a_b", "a_b"},
    {"/dev/ttyUSB0", "a/b", true, "a%2Fb", "a_b-7-3a8e75c1"},
    {"/dev/ttyUSB0", "a+b", true, "a%2Bb", "a_b-7-1298c425"},
    {"/dev/ttyUSB0", "a#b", true, "a%23b", "a_b-7-42ac976d"},
    {"/dev/ttyUSB0", "a%2Fb", true, "a%252Fb", "a_2Fb-7-7da1df1f"},
    {"/dev/ttyUSB0", "50%", true, "50%25", "50-7-2098915f"},
    {"/dev/ttyUSB0", "two\nlines", true, "two%0Alines", "two_lines-7-bd1b9870"},
    {"/dev/ttyUSB0", "ab\xE3\x83", true, "ab%E3%83", "ab-7-e5f5d998"},          // cut short
    {"/dev/ttyUSB0", "\xC0\xAF", true, "%C0%AF", "7-209a1a50"},                 // '/' too long
    {"/dev/ttyUSB0", "x\xC2\x85", true, "x%C2%85", "x-7-01d6fcee"},             // U+0085, a control
    {"/dev/ttyUSB0", "\xEF\xBF\xBF", true, "%EF%BF%BF", "7-01479924"},          // U+FFFF, no character
    {"/dev/ttyUSB0", "\xED\xA0\x80", true, "%ED%A0%80", "7-75a7b798"},          // a surrogate
    {"/dev/ttyUSB0", "VMR24_7", false, "ttyUSB0-7", "ttyUSB0-7"},
    {"/dev/ttyUSB0", "", true, "ttyUSB0-7", "ttyUSB0-7"},
    {"tcp:gw:4001", "VMR24_7", false, "tcp:gw:4001-7", "tcp_gw_4001-7"},
};

TEST(MqttMessages, EveryNameHasATopicAndAnIdOfItsOwn)
{
    std::set<std::string> levels;
    std::set<std::string> ids;
    for (const NameCase& c : kNameCases) {
        const MqttMeter meter = MqttMeter::Of(c.line, 7, c.name, c.named);
        EXPECT_EQ(meter.StateTopic(), "vmr24/" + c.level + "/state") << c.name;
        EXPECT_EQ(meter.AvailabilityTopic(), "vmr24/" + c.level + "/availability") << c.name;
        EXPECT_EQ(meter.discoveryId, c.discoveryId) << c.name;
        // Rows without a usable name are left out, as two of them fall back to the same ttyUSB0-7
        // and would fail the check for uniqueness.
        if (c.named && !c.name.empty()) {
            EXPECT_TRUE(levels.insert(meter.id).second) << c.name;
            EXPECT_TRUE(ids.insert(meter.discoveryId).second) << c.name;
        }
    }
    // The hash is taken over the name alone: at address 12 it is the same c79639b8 as at address 7
    // above, and only the number in front differs.
    EXPECT_EQ(MqttMeter::Of("/dev/ttyUSB0", 12, "ポンプ", true).discoveryId, "12-c79639b8") << "beside the address";
    EXPECT_EQ(BridgeStatusTopic("vmr24ctl-host-ttyUSB0"), "vmr24/vmr24ctl-host-ttyUSB0/status");
    // A "/" in the client id is escaped, or the status topic would gain a level.
    EXPECT_EQ(BridgeStatusTopic("site/a"), "vmr24/site%2Fa/status");
}

// Only one name, or a name made like another's id, gives two meters one topic or id.
TEST(MqttMessages, MetersRepeatOnlyWhereTheirNamesMeet)
{
    const MonitoredMeter one = MonitoredMeter::WithDefaults(1, "a");
    const MonitoredMeter two = MonitoredMeter::WithDefaults(2, "b");
    // In the last case the topics differ but the ids meet: ポンプ at address 1 gets the id
    // 1-c79639b8, and the second meter has that very text as its plain ASCII name, which is used
    // unchanged.
    const struct {
        std::string first;
        std::string second;
        bool repeat;
    } cases[] = {
        {"feeder", "pump", false},  {"ポンプ", "ファン", false}, {"a/b", "a+b", false},
        {"a b", "a.b", false},      {"a/b", "a%2Fb", false},     {"ポンプ", "ポンプ", true},
        {"feeder", "feeder", true}, {"ポンプ", "1-c79639b8", true},
    };
    for (const auto& c : cases) {
        const MqttMeters meters{{&one, MqttMeter::Of("/dev/x", 1, c.first, true)},
                                {&two, MqttMeter::Of("/dev/x", 2, c.second, true)}};
        const auto repeat = MqttIdsRepeat(meters);
        ASSERT_EQ(repeat.has_value(), c.repeat) << c.first << " " << c.second;
        if (repeat) {
            // The result points into the list that was passed in, so that list must outlive it.
            EXPECT_EQ(repeat->first, &meters[0].second);
            EXPECT_EQ(repeat->second, &meters[1].second);
        }
    }
}

// One sensor per value, each with Home Assistant's class, state class and unit, of one device per meter.
TEST(MqttMessages, DiscoveryDescribesEachValueOfTheMeter)
{
    // The quote in the name shows each treatment at once: kept in the topic, escaped as \" within
    // the JSON, and turned into "_" with a hash in the id.
    const MqttMeter meter = MqttMeter::Of("/dev/ttyUSB0", 7, "feed\"er", true);
    const std::vector<MqttMessage> configs = DiscoveryMessages(meter, 0, "bridge");
    // Energy, two powers, three currents, three voltages, power factor, frequency and CO2 make 12,
    // in this order; the indexes below rely on it.
    ASSERT_EQ(configs.size(), 12u);
    EXPECT_EQ(configs[0].topic, "homeassistant/sensor/vmr24_feed_er-7-90279b16/energy/config");
    EXPECT_TRUE(configs[0].retain);
    // The template falls back to 'None' because a state message leaves out a value that was only a
    // marker.
    EXPECT_EQ(configs[0].payload,
              "{\"name\":\"積算電力\",\"object_id\":\"vmr24_feed_er-7-90279b16_energy\",\"unique_id\":\"vmr24_feed_er-7-90279b16_energy\","
              "\"state_topic\":\"vmr24/feed\\\"er/state\",\"value_template\":\"{{ value_json.energy_kwh if "
              "value_json.energy_kwh is defined else 'None' }}\",\"device_class\":\"energy\",\"state_class\":"
              "\"total_increasing\",\"unit_of_measurement\":\"kWh\",\"availability\":[{\"topic\":\"vmr24/bridge/"
              "status\"},{\"topic\":\"vmr24/feed\\\"er/availability\"}],\"availability_mode\":\"all\",\"qos\":1,"
              "\"device\":{\"identifiers\":[\"vmr24_feed_er-7-90279b16\"],\"name\":\"feed\\\"er\",\"model\":\"VMR24\"}}");
    // Two of these texts also prove that something is absent. For power_factor the state class is
    // followed at once by "availability", so there is no unit; for co2 it follows directly on the
    // }} that ends the template, so there is no device class.
    const struct {
        std::size_t index;
        std::string object;
        std::string classes;
    } sensors[] = {
        {1, "active_power", R"("device_class":"power","state_class":"measurement","unit_of_measurement":"kW")"},
        {2, "reactive_power",
         R"("device_class":"reactive_power","state_class":"measurement","unit_of_measurement":"kvar")"},
        {5, "current_t", R"("device_class":"current","state_class":"measurement","unit_of_measurement":"A")"},
        {6, "voltage_r", R"("device_class":"voltage","state_class":"measurement","unit_of_measurement":"V")"},
        {9, "power_factor", R"("device_class":"power_factor","state_class":"measurement","availability")"},
        {10, "frequency", R"("device_class":"frequency","state_class":"measurement","unit_of_measurement":"Hz")"},
        {11, "co2", R"(}}","state_class":"total_increasing","unit_of_measurement":"kg")"},
    };
    for (const auto& s : sensors) {
        EXPECT_EQ(configs[s.index].topic, "homeassistant/sensor/vmr24_feed_er-7-90279b16/" + s.object + "/config");
        EXPECT_NE(configs[s.index].payload.find(s.classes), std::string::npos) << configs[s.index].payload;
    }
    // A meter counting MWh: the same ids, its own unit and value.
    const std::string mwh = DiscoveryMessages(meter, 1, "bridge")[0].payload;
    EXPECT_NE(mwh.find(R"("unique_id":"vmr24_feed_er-7-90279b16_energy")"), std::string::npos);
    EXPECT_NE(mwh.find(R"("unit_of_measurement":"MWh")"), std::string::npos);
    EXPECT_NE(mwh.find("value_json.energy_mwh"), std::string::npos);
}

}  // namespace

#include <gtest/gtest.h>

#include "cli/mqtt/MqttMessages.h"
#include "SampleReading.h"

namespace {

// 2023-11-14T22:13:20.123Z
const std::chrono::system_clock::time_point kTime{std::chrono::milliseconds(1'700'000'000'123LL)};

// The CSV's very texts as JSON numbers; a marker is no number, and a failed reading has none.
TEST(MqttMessages, StateHoldsTheReadingsTextsAsNumbers)
{
    const MonitoredMeter meter = MonitoredMeter::WithDefaults(7, "feeder");
    const std::string values = "\"active_power_kw\":12.34,\"reactive_power_kvar\":-1.20,\"current_r_a\":10.500,"
                               "\"current_t_a\":0,\"voltage_r_v\":200.1,\"voltage_s_v\":200.3,\"power_factor\":0.98,"
                               "\"frequency_hz\":50.0,\"co2_kg\":466.641,\"up\":true}";
    const std::string head = "{\"time\":\"2023-11-14T22:13:20Z\",\"address\":7,";
    EXPECT_EQ(StateJson(SampleReading(meter, true), kTime), head + "\"energy_kwh\":1234.5," + values);
    EXPECT_EQ(StateJson(SampleReading(meter, true, 1), kTime), head + "\"energy_mwh\":1234.5," + values);
    EXPECT_EQ(StateJson(SampleReading(meter, false), kTime), head + "\"up\":false}");
}

// A name is a topic level of its own whatever it holds; without one the line and address name the meter.
TEST(MqttMessages, MetersTopicsAreOneLevelEach)
{
    const struct {
        std::string line;
        std::string name;
        bool named;
        std::string state;
        std::string discoveryId;
    } cases[] = {
        {"/dev/ttyUSB0", "feeder", true, "vmr24/feeder/state", "feeder"},
        {"/dev/ttyUSB0", "a/b+c#d", true, "vmr24/a_b_c_d/state", "a_b_c_d"},
        {"/dev/ttyUSB0", "two\nlines", true, "vmr24/two_lines/state", "two_lines"},
        {"/dev/ttyUSB0", "工場 A", true, "vmr24/工場 A/state", "_______A"},
        {"/dev/ttyUSB0", "VMR24_7", false, "vmr24/ttyUSB0-7/state", "ttyUSB0-7"},
        {"/dev/ttyUSB0", "", true, "vmr24/ttyUSB0-7/state", "ttyUSB0-7"},
        {"tcp:gw:4001", "VMR24_7", false, "vmr24/tcp:gw:4001-7/state", "tcp_gw_4001-7"},
    };
    for (const auto& c : cases) {
        const MqttMeter meter = MqttMeter::Of(c.line, 7, c.name, c.named);
        EXPECT_EQ(meter.StateTopic(), c.state) << c.name;
        EXPECT_EQ(meter.DiscoveryId(), c.discoveryId) << c.name;
        EXPECT_EQ(meter.AvailabilityTopic(), c.state.substr(0, c.state.size() - 5) + "availability") << c.name;
    }
    EXPECT_EQ(BridgeStatusTopic("vmr24ctl-host-ttyUSB0"), "vmr24/vmr24ctl-host-ttyUSB0/status");

    const MonitoredMeter one = MonitoredMeter::WithDefaults(1, "a");
    const MonitoredMeter two = MonitoredMeter::WithDefaults(2, "b");
    const auto meters = [&](const std::string& first, const std::string& second) {
        return MqttMeters{{&one, MqttMeter::Of("/dev/x", 1, first, true)}, {&two, MqttMeter::Of("/dev/x", 2, second, true)}};
    };
    EXPECT_FALSE(MqttIdsRepeat(meters("feeder", "pump")));
    EXPECT_TRUE(MqttIdsRepeat(meters("a/b", "a+b"))) << "one topic";
    EXPECT_TRUE(MqttIdsRepeat(meters("a b", "a.b"))) << "one Home Assistant id";
}

// One sensor per value, each with Home Assistant's class, state class and unit, of one device per meter.
TEST(MqttMessages, DiscoveryDescribesEachValueOfTheMeter)
{
    const MqttMeter meter = MqttMeter::Of("/dev/ttyUSB0", 7, "feed\"er", true);
    const std::vector<MqttMessage> configs = DiscoveryMessages(meter, 0, "bridge");
    ASSERT_EQ(configs.size(), 12u);
    EXPECT_EQ(configs[0].topic, "homeassistant/sensor/vmr24_feed_er/energy/config");
    EXPECT_TRUE(configs[0].retain);
    EXPECT_EQ(configs[0].payload,
              "{\"name\":\"積算電力\",\"object_id\":\"vmr24_feed_er_energy\",\"unique_id\":\"vmr24_feed_er_energy\","
              "\"state_topic\":\"vmr24/feed\\\"er/state\",\"value_template\":\"{{ value_json.energy_kwh if "
              "value_json.energy_kwh is defined else 'None' }}\",\"device_class\":\"energy\",\"state_class\":"
              "\"total_increasing\",\"unit_of_measurement\":\"kWh\",\"availability\":[{\"topic\":\"vmr24/bridge/"
              "status\"},{\"topic\":\"vmr24/feed\\\"er/availability\"}],\"availability_mode\":\"all\",\"qos\":1,"
              "\"device\":{\"identifiers\":[\"vmr24_feed_er\"],\"name\":\"feed\\\"er\",\"model\":\"VMR24\"}}");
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
        EXPECT_EQ(configs[s.index].topic, "homeassistant/sensor/vmr24_feed_er/" + s.object + "/config");
        EXPECT_NE(configs[s.index].payload.find(s.classes), std::string::npos) << configs[s.index].payload;
    }
    // A meter counting MWh: the same ids, its own unit and value.
    const std::string mwh = DiscoveryMessages(meter, 1, "bridge")[0].payload;
    EXPECT_NE(mwh.find(R"("unique_id":"vmr24_feed_er_energy")"), std::string::npos);
    EXPECT_NE(mwh.find(R"("unit_of_measurement":"MWh")"), std::string::npos);
    EXPECT_NE(mwh.find("value_json.energy_mwh"), std::string::npos);
}

}  // namespace

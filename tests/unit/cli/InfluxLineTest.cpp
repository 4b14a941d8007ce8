/*
 * Compares whole InfluxDB line protocol records with their expected text, for meters that answered
 * and meters that did not. A fixed time and the shared SampleReading keep the output the same on
 * every run.
 */
#include <gtest/gtest.h>

#include "cli/InfluxLine.h"
#include "SampleReading.h"

namespace {

// 2023-11-14T22:13:20.123456789Z
const std::chrono::system_clock::time_point kTime{std::chrono::nanoseconds(1'700'000'000'123'456'789LL)};

TEST(InfluxLine, HoldsTheNumbersOfTheReadingAndItsTimeInNanoseconds)
{
    const MonitoredMeter meter = MonitoredMeter::WithDefaults(7, "feeder");
    // The first two expected lines share these fields; only the energy field in front of them
    // differs in name, kWh or MWh, while its number stays 1234.5.
    const std::string fields = "active_power_kw=12.34,reactive_power_kvar=-1.20,current_r_a=10.500,current_t_a=0,"
                               "voltage_r_v=200.1,voltage_s_v=200.3,power_factor=0.98,frequency_hz=50.0,co2_kg=466.641";
    EXPECT_EQ(InfluxLine("/dev/ttyUSB0", SampleReading(meter, true), kTime),
              "vmr24,address=7,line=/dev/ttyUSB0,name=feeder energy_kwh=1234.5," + fields +
                  ",up=1i 1700000000123456789\n");
    EXPECT_EQ(InfluxLine("tcp:gw:4001", SampleReading(meter, true, 1), kTime),
              "vmr24,address=7,line=tcp:gw:4001,name=feeder energy_mwh=1234.5," + fields +
                  ",up=1i 1700000000123456789\n");
    // A meter that did not answer still gives a record, with up=0i as its only field.
    EXPECT_EQ(InfluxLine("/dev/ttyUSB0", SampleReading(meter, false), kTime),
              "vmr24,address=7,line=/dev/ttyUSB0,name=feeder up=0i 1700000000123456789\n");
}

// What would end a tag or escape what follows is escaped; a line end cannot be, and an empty tag may not be.
TEST(InfluxLine, EscapesTagsAsTheLineProtocolSays)
{
    // Each expected tag includes its leading comma and the space that ends the tags, so an empty
    // name leaves just the space. The final backslash is doubled, or it would escape that space. A
    // newline or tab first becomes a space, which is then escaped.
    const struct {
        std::string name;
        std::string tag;
    } cases[] = {
        {"工場 A", ",name=工場\\ A "},
        {"a,b=c", ",name=a\\,b\\=c "},
        {"ends\\", ",name=ends\\\\ "},
        {"two\nlines\t", ",name=two\\ lines\\  "},
        {"", " "},
    };
    for (const auto& c : cases) {
        const MonitoredMeter meter = MonitoredMeter::WithDefaults(1, c.name);
        const std::string line = InfluxLine("COM3", SampleReading(meter, false), kTime);
        EXPECT_EQ(line, "vmr24,address=1,line=COM3" + c.tag + "up=0i 1700000000123456789\n") << c.name;
    }
}

}  // namespace

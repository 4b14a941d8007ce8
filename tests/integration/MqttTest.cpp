// vmr24ctl monitor --mqtt against Debian's Mosquitto broker and the simulator.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "ReadWholeFile.h"
#include "DocumentOnSimulator.h"
#include "MosquittoBroker.h"
#include "MqttSubscriber.h"
#include "SpawnWithOutput.h"

// Runs vmr24ctl monitor as a child process between the simulated meters and a real broker, and
// compares what MQTT subscribers receive with the expected topics and JSON. A test starts the
// simulator first, because the command line needs its port, then usually subscribes before
// spawning the monitor so that messages which are not retained are seen too. A subscriber that
// connects after the monitor has ended sees what the broker retained. Exit status, out.txt and
// err.txt show the monitor's own side, and the tests are skipped when the broker cannot start.
extern char** environ;

namespace {

// Live values held still: numbers of every decimal count, a negative one, an under- and an overrange marker.
const std::vector<std::string> kSteadyMeters{
    "--address", "1",           "--address", "2",          "--set", "0x0100=1234", "--set", "0x0101=-120",
    "--set",     "0x0102=10500", "--set",    "0x0103=10400", "--set", "0x0104=0x80000000", "--set", "0x0105=2001",
    "--set",     "0x0106=2003",  "--set",    "0x0107=0x7FFFFFFF", "--set", "0x0108=98", "--set", "0x0109=500",
    "--set",     "0x010A=12345", "--set",    "0x010B=1",     "--set", "2@0x010A=20000",
};

// The middle level is the client id that Spawn and SpawnSecure pass, so the three must change
// together.
constexpr const char* kBridge = "vmr24/test-bridge/status";

// A state's JSON without its time, which differs from run to run.
std::string WithoutTime(const std::string& json)
{
    // Removes the member only in the form 2024-03-05T14:08:01Z with its trailing comma. A time
    // written in another way stays in the text and fails the comparison.
    return std::regex_replace(json, std::regex(R"("time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ",)"), "");
}

class MqttMonitor : public DocumentOnSimulator {
protected:
    void SetUp() override
    {
        std::string reason;
        // Skipping in SetUp keeps the test body from running, so a machine without a usable broker
        // reports a skip with its reason instead of failures.
        if (!broker_.Start(reason))
            GTEST_SKIP() << reason;
    }

    // The monitor in the background, its output in out.txt and err.txt.
    pid_t Spawn(const std::vector<std::string>& words)
    {
        // Reads sim_, so Start must have been called before. The caller's words come after the
        // fixed ones.
        std::vector<std::string> arguments{VMR24CTL_EXECUTABLE, "monitor", "--port", sim_->Path(), "--mqtt",
                                           broker_.Address(), "--mqtt-client-id", "test-bridge"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        return SpawnWithOutput(arguments);
    }

    // The exit status, once the monitor has ended (at most 30 s; -1 when it did not).
    static int WaitForExit(pid_t pid) { return ::WaitForExit(pid, std::chrono::seconds(30)); }

    // Waits until stdout has the header and `rows` readings.
    static bool WaitForRows(std::size_t rows)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Counts line ends, so a row still being written does not count yet. One is added for the
        // header: waiting for 1 row needs 2 line ends. The deadline is looked at only after a
        // count that falls short.
        while (static_cast<std::size_t>(std::ranges::count(ReadWholeFile("out.txt"), '\n')) < rows + 1)
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
    }

    MosquittoBroker broker_;
};

// The states carry the very numbers the CSV shows; Home Assistant finds every
// value of every meter in the retained configs; a clean end says offline.
TEST_F(MqttMonitor, PublishesDiscoveryConfigsAndTheMetersExactValues)
{
    Start(kSteadyMeters);
    const MqttSubscriber live(broker_.Port());
    // The simulator has slaves 1 and 2 only, so the meter named spare stays silent. That makes the
    // exit status 1 although the other two are published.
    const pid_t pid = Spawn({"--address", "1,2,3", "--name", "main feeder,pump/2,spare", "--count", "1"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid), 1) << "meter 3 never answered; " << ReadWholeFile("err.txt");
    // A complaint about the silent meter may be there, but none about the broker.
    EXPECT_EQ(ReadWholeFile("err.txt").find("MQTT"), std::string::npos) << ReadWholeFile("err.txt");

    // Phase T is missing from current and voltage because registers 0x0104 and 0x0107 hold the
    // range markers, for which no number is published. The CO2 figure is the energy times 0.378,
    // so 2000.0 gives 756.000.
    const auto state = [](const std::string& address, const std::string& energy, const std::string& co2) {
        return "{\"address\":" + address + ",\"energy_kwh\":" + energy +
            ",\"active_power_kw\":12.34,\"reactive_power_kvar\":-1.20,\"current_r_a\":10.500,\"current_s_a\":10.400,"
            "\"voltage_r_v\":200.1,\"voltage_s_v\":200.3,\"power_factor\":0.98,\"frequency_hz\":50.0,\"co2_kg\":" +
            co2 + ",\"up\":true}";
    };
    // The slash in pump/2 would open another topic level, so it appears as %2F, while the space in
    // main feeder stays as it is. A silent meter's state carries only its address and up, besides
    // the time.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"vmr24/main feeder/state", state("1", "1234.5", "466.641")},
        {"vmr24/pump%2F2/state", state("2", "2000.0", "756.000")},
        {"vmr24/spare/state", "{\"address\":3,\"up\":false}"},
    };
    // The process has ended, but its messages may still be on their way to the subscriber. The
    // exact counts below are therefore taken only after the closing offline has arrived.
    ASSERT_TRUE(live.WaitFor(kBridge, "offline"));
    for (const auto& [topic, json] : expected) {
        const std::vector<std::string> states = live.Payloads(topic);
        ASSERT_EQ(states.size(), 1u) << topic;
        EXPECT_EQ(WithoutTime(states[0]), json);
    }
    EXPECT_EQ(live.Payloads("vmr24/main feeder/availability"), std::vector<std::string>{"online"});
    EXPECT_EQ(live.Payloads("vmr24/spare/availability"), std::vector<std::string>{"offline"});
    EXPECT_EQ(live.Payloads(kBridge), (std::vector<std::string>{"online", "offline"}));

    // What a Home Assistant that connects later finds.
    const MqttSubscriber later(broker_.Port());
    // Three meters with 12 configs and an availability each make 39 topics, and the bridge's
    // status makes 40. The states are not among them, so they are not retained and only the live
    // subscriber can check them.
    ASSERT_TRUE(later.WaitFor([](const std::vector<ReceivedMessage>& messages) { return messages.size() >= 40; }));
    std::map<std::string, std::string> retained;
    for (const ReceivedMessage& message : later.Messages()) {
        EXPECT_TRUE(message.retained) << message.topic;
        retained[message.topic] = message.payload;
    }
    EXPECT_EQ(retained.size(), 40u) << "12 configs and an availability per meter, and the bridge's";
    // A name with characters that an id cannot take has them replaced and gets the address and
    // eight hex digits appended. The name spare needs no change and is used alone.
    for (const std::string meter : {"main_feeder-1-18657c83", "pump_2-2-1819b59a", "spare"})
        for (const std::string value : {"energy", "active_power", "reactive_power", "current_r", "current_s", "current_t",
                                        "voltage_r", "voltage_s", "voltage_t", "power_factor", "frequency", "co2"})
            EXPECT_EQ(retained.count("homeassistant/sensor/vmr24_" + meter + "/" + value + "/config"), 1u)
                << meter << " " << value;
    const std::string energy = retained["homeassistant/sensor/vmr24_main_feeder-1-18657c83/energy/config"];
    // Looks for parts of the config rather than the whole text, so further members between or
    // after them do not matter.
    for (const std::string member :
         {R"("unique_id":"vmr24_main_feeder-1-18657c83_energy")", R"("state_topic":"vmr24/main feeder/state")",
          R"("device_class":"energy","state_class":"total_increasing","unit_of_measurement":"kWh")",
          R"("device":{"identifiers":["vmr24_main_feeder-1-18657c83"],"name":"main feeder","model":"VMR24"})"})
        EXPECT_NE(energy.find(member), std::string::npos) << member << "\n" << energy;
    EXPECT_EQ(retained[kBridge], "offline");
}

// Japanese names: each meter on a topic of its name as it is, with Home
// Assistant ids of its own; only a name given twice, or one made like another
// meter's id, is refused.
TEST_F(MqttMonitor, JapaneseNamesGiveEachMeterItsOwnTopicsAndIds)
{
    Start(kSteadyMeters);
    const MqttSubscriber live(broker_.Port());
    const pid_t pid = Spawn({"--address", "1,2", "--name", "ポンプ,ファン", "--count", "1"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid), 0) << ReadWholeFile("err.txt");
    ASSERT_TRUE(live.WaitFor(kBridge, "offline"));
    // Nothing of these names can be kept in an id, so only the address and the eight digits remain
    // after the prefix. The digits tell the two apart as well as the address does.
    const struct {
        std::string name;
        std::string address;
        std::string id;
    } meters[] = {{"ポンプ", "1", "vmr24_1-c79639b8"}, {"ファン", "2", "vmr24_2-68b49005"}};
    const MqttSubscriber later(broker_.Port());
    // Two meters with 13 retained topics each, plus the bridge's, make 27.
    ASSERT_TRUE(later.WaitFor([](const std::vector<ReceivedMessage>& messages) { return messages.size() >= 27; }));
    std::map<std::string, std::string> retained;
    for (const ReceivedMessage& message : later.Messages())
        retained[message.topic] = message.payload;
    EXPECT_EQ(retained.size(), 27u) << "12 configs and an availability per meter, and the bridge's";
    for (const auto& m : meters) {
        const std::vector<std::string> states = live.Payloads("vmr24/" + m.name + "/state");
        ASSERT_EQ(states.size(), 1u) << m.name;
        // The comma after the address ends the number, so address 1 would not match 10.
        EXPECT_NE(states[0].find("\"address\":" + m.address + ","), std::string::npos) << states[0];
        // A clean end leaves each meter's availability as it was; only the bridge's topic turns to
        // offline.
        EXPECT_EQ(retained["vmr24/" + m.name + "/availability"], "online") << m.name;
        const std::string energy = retained["homeassistant/sensor/" + m.id + "/energy/config"];
        for (const std::string& member :
             {"\"unique_id\":\"" + m.id + "_energy\"", "\"object_id\":\"" + m.id + "_energy\"",
              "\"state_topic\":\"vmr24/" + m.name + "/state\"",
              "\"device\":{\"identifiers\":[\"" + m.id + "\"],\"name\":\"" + m.name + "\""})
            EXPECT_NE(energy.find(member), std::string::npos) << member << "\n" << energy;
    }

    // The first pair shares a topic. In the second the topics differ, but the plain name
    // 1-c79639b8 equals what the first meter's id is made of, so both would end up as
    // vmr24_1-c79639b8.
    const struct {
        std::string names;
        std::string refusal;
    } refused[] = {
        {"ポンプ,ポンプ", "vmr24ctl: meters published over MQTT need names of their own; give --name\n"},
        {"ポンプ,1-c79639b8",
         "vmr24ctl: meters \"ポンプ\" and \"1-c79639b8\" would share the Home Assistant id vmr24_1-c79639b8; "
         "rename one\n"},
    };
    for (const auto& r : refused) {
        const pid_t again = Spawn({"--address", "1,2", "--name", r.names, "--count", "1"});
        ASSERT_GT(again, 0);
        EXPECT_EQ(WaitForExit(again), 2) << r.names;
        // rfind with position 0 tests whether the output begins with the refusal; more text may
        // follow it.
        EXPECT_EQ(ReadWholeFile("err.txt").rfind(r.refusal, 0), 0u) << ReadWholeFile("err.txt");
    }
}

// A monitor killed outright is declared offline by the broker: its last will.
TEST_F(MqttMonitor, BrokerSaysOfflineForAMonitorKilledOutright)
{
    Start(kSteadyMeters);
    const MqttSubscriber live(broker_.Port());
    // The interval is far longer than the test, so the monitor sits connected and idle between two
    // rounds when it is killed. Without --name the meter is called ttyVMR24-1, ending in its
    // address.
    const pid_t pid = Spawn({"--address", "1", "--interval", "3600000"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(live.WaitFor("vmr24/ttyVMR24-1/state")) << ReadWholeFile("err.txt");
    EXPECT_EQ(live.Payloads(kBridge), std::vector<std::string>{"online"});
    // SIGKILL cannot be caught, so the process has no chance to publish offline itself and the
    // message must come from the broker.
    kill(pid, SIGKILL);
    // Collects the ended child. Its status is not compared, as it was ended by a signal.
    WaitForExit(pid);
    EXPECT_TRUE(live.WaitFor(kBridge, "offline"));
}

// The broker restarts, losing its retained messages: the monitor reads on,
// counts what it could not publish meanwhile, reconnects and publishes anew.
TEST_F(MqttMonitor, ReconnectsToARestartedBrokerAndCountsTheDroppedReadings)
{
    Start(kSteadyMeters);
    const pid_t pid = Spawn({"--address", "1", "--interval", "500"});
    ASSERT_GT(pid, 0);
    {
        // Makes sure that the monitor has connected and published before the outage begins. The
        // block closes this subscriber before its broker goes away.
        const MqttSubscriber before(broker_.Port());
        ASSERT_TRUE(before.WaitFor("vmr24/ttyVMR24-1/state")) << ReadWholeFile("err.txt");
    }
    broker_.Stop();
    // Rows printed so far, without the header line. Two more than this must appear while the
    // broker is down, which is what the lower bound of 2 dropped readings further down rests on.
    const std::size_t rows = static_cast<std::size_t>(std::ranges::count(ReadWholeFile("out.txt"), '\n')) - 1;
    ASSERT_TRUE(WaitForRows(rows + 2)) << "the monitor reads on while the broker is away";
    std::string reason;
    ASSERT_TRUE(broker_.Start(reason)) << reason;
    // The restarted broker has lost its retained messages, so whatever this subscriber finds was
    // published after the restart.
    const MqttSubscriber after(broker_.Port());
    EXPECT_TRUE(after.WaitFor("homeassistant/sensor/vmr24_ttyVMR24-1/energy/config")) << "configs published anew";
    EXPECT_TRUE(after.WaitFor("vmr24/ttyVMR24-1/state")) << ReadWholeFile("err.txt");
    EXPECT_TRUE(after.WaitFor(kBridge, "online"));
    // Unlike SIGKILL, SIGTERM lets the monitor end in order: it exits with 0 and says offline
    // itself.
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0) << ReadWholeFile("err.txt");
    EXPECT_TRUE(after.WaitFor(kBridge, "offline"));

    const std::string err = ReadWholeFile("err.txt");
    const std::string broker = "vmr24ctl: MQTT broker " + broker_.Address() + ": ";
    std::smatch dropped;
    ASSERT_TRUE(std::regex_search(err, dropped, std::regex(broker + "connected again; (\\d+) readings dropped meanwhile\n")))
        << err;
    EXPECT_GE(std::stoi(dropped[1]), 2) << err;
    // Position 0 means that nothing was reported before the connection was lost.
    EXPECT_EQ(err.find(broker + "The connection was lost; readings are dropped until it is back\n"), 0u) << err;
    // One line for the loss and one for the return: neither the single dropped readings nor the
    // clean end add any.
    EXPECT_EQ(std::ranges::count(err, '\n'), 2) << "said once per outage: " << err;
}

// A broker that takes only TLS clients with a login: the monitor's
// publications arrive with the right CA and password, and a wrong one
// is refused with the cause named.
class MqttSecureMonitor : public MqttMonitor {
protected:
    // Replaces the base class's SetUp without calling it, so broker_ is never started here and
    // tests must use secure_.
    void SetUp() override
    {
        std::string reason;
        if (!secure_.Start(reason))
            GTEST_SKIP() << reason;
        // The temporary streams close at the end of their statements, so both files are complete
        // before a monitor is spawned. The line end is not part of the password, as the login with
        // this file succeeds.
        std::ofstream("password.txt") << "s3cret\n";
        std::ofstream("wrong-password.txt") << "guess\n";
    }

    // Fixes the user and the TLS address and leaves the password file and the CA to the caller,
    // since those are what the tests vary.
    pid_t SpawnSecure(const std::vector<std::string>& words)
    {
        std::vector<std::string> arguments{VMR24CTL_EXECUTABLE, "monitor", "--port", sim_->Path(), "--address", "1",
                                           "--interval", "3600000", "--mqtt", secure_.TlsAddress(),
                                           "--mqtt-client-id", "test-bridge", "--mqtt-user", "meter-reader"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        return SpawnWithOutput(arguments);
    }

    MosquittoBroker secure_{MosquittoBroker::TlsLogin{"meter-reader", "s3cret"}};
};

TEST_F(MqttSecureMonitor, PublishesOverTlsWithItsLogin)
{
    Start(kSteadyMeters);
    // Listens on the broker's plain port, which needs no login, while the monitor publishes
    // through the TLS port of the same broker.
    const MqttSubscriber live(secure_.Port());
    const pid_t pid = SpawnSecure({"--mqtt-password-file", "password.txt", "--mqtt-cafile", secure_.CaFile()});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(live.WaitFor("vmr24/ttyVMR24-1/state")) << ReadWholeFile("err.txt");
    EXPECT_TRUE(live.WaitFor(kBridge, "online"));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0) << ReadWholeFile("err.txt");
    // A run with the right login and CA ends without a single message on stderr.
    EXPECT_EQ(ReadWholeFile("err.txt"), "");
}

TEST_F(MqttSecureMonitor, AWrongPasswordOrCaIsToldWithItsCause)
{
    Start(kSteadyMeters);
    const std::string otherCa = "other-ca.crt";
    // Never started: only its CA file is used, which must therefore exist once the object is
    // built.
    const MosquittoBroker stranger{MosquittoBroker::TlsLogin{"x", "y"}};  // a CA the broker's certificate is not from
    std::filesystem::copy_file(stranger.CaFile(), otherCa);
    // Each case has one thing wrong. With the right CA the TLS handshake succeeds and the login is
    // refused; with the right password it is the certificate check that fails.
    const struct {
        std::vector<std::string> words;
        std::string cause;
    } cases[] = {
        {{"--mqtt-password-file", "wrong-password.txt", "--mqtt-cafile", secure_.CaFile()}, "not authorised"},
        {{"--mqtt-password-file", "password.txt", "--mqtt-cafile", otherCa}, "certificate verify failed"},
    };
    for (const auto& c : cases) {
        const pid_t pid = SpawnSecure(c.words);
        ASSERT_GT(pid, 0);
        // The first reading is printed although the broker cannot be used, so meter reading does
        // not depend on the connection.
        ASSERT_TRUE(WaitForRows(1)) << ReadWholeFile("err.txt");
        kill(pid, SIGTERM);
        WaitForExit(pid);
        const std::string err = ReadWholeFile("err.txt");
        // The complaint must open the output and name the TLS address; the cause may stand
        // anywhere after it.
        EXPECT_EQ(err.find("vmr24ctl: MQTT broker " + secure_.TlsAddress() + ": "), 0u) << err;
        EXPECT_NE(err.find(c.cause), std::string::npos) << err;
    }
}

}  // namespace

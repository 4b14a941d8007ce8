/*
 * Turns lists of command words into MonitorArguments and checks the fields or the refusal. The
 * words describe either one line, by --port with --address or --settings, or several, by repeated
 * --line; both forms end up in the same list of lines, each with its port, addresses, names and
 * interval. From returns nothing on bad words and leaves its reason in the error string, so each
 * refusal in the tables is checked for both. The metrics address is tested on its own, since a
 * bare port is completed with a host.
 */
#include <gtest/gtest.h>

#include "cli/MonitorArguments.h"

namespace {

std::optional<MonitorArguments> MonitorFrom(const std::vector<std::string>& words, std::string& error)
{
    return MonitorArguments::From(words, error);
}

TEST(MonitorArguments, TakesListsAndLeavesTheRestToTheDefaults)
{
    std::string error;
    const auto full = MonitorFrom({"--port", "/dev/x", "--address", "1,0x02,255", "--name", "A,B,C", "--interval",
                                   "60000", "--count", "3", "--csv", "out", "--speed", "19200"},
                                  error);
    ASSERT_TRUE(full) << error;
    // Addresses may be decimal or hexadecimal: 0x02 is read as 2. 255 is the highest one taken, as
    // the refusal of 256 below shows.
    EXPECT_EQ(full->lines.at(0).addresses, (std::vector<std::int32_t>{1, 2, 255}));
    EXPECT_EQ(full->lines.at(0).names, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(full->lines.at(0).interval, 60000);
    EXPECT_EQ(full->cycles, 3);
    EXPECT_TRUE(full->options.save);
    EXPECT_EQ(full->options.folder, "out");
    EXPECT_EQ(full->lines.at(0).port.settings.speed, 19200);

    // The same address lists as read, write and logs take.
    const auto ranges = MonitorFrom({"--port", "/dev/x", "--address", "1-3,5,7-8"}, error);
    ASSERT_TRUE(ranges) << error;
    // A range includes both ends and is spread out in place, so 1-3,5,7-8 gives six meters in the
    // order written.
    EXPECT_EQ(ranges->lines.at(0).addresses, (std::vector<std::int32_t>{1, 2, 3, 5, 7, 8}));

    const auto plain = MonitorFrom({"--port", "/dev/x", "--address", "7"}, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_TRUE(plain->lines.at(0).names.empty());
    EXPECT_EQ(plain->cycles, 0);  // until a stop signal
    EXPECT_FALSE(plain->options.save);
    EXPECT_FALSE(plain->reopenOnHangUp);  // SIGHUP ends the run, as a closed terminal

    const auto service = MonitorFrom({"--port", "/dev/x", "--address", "7", "--reopen-on-hup"}, error);
    ASSERT_TRUE(service) << error;
    EXPECT_TRUE(service->reopenOnHangUp);

    // The file names the meter; one name may replace its own.
    const auto fromFile = MonitorFrom({"--port", "/dev/x", "--settings", "m.lod", "--name", "A"}, error);
    // With --settings no address is needed, and a single name is accepted because the file stands
    // for one meter.
    ASSERT_TRUE(fromFile) << error;
    EXPECT_TRUE(fromFile->lines.at(0).addresses.empty());
    EXPECT_EQ(fromFile->settingsPath, "m.lod");
}

TEST(MonitorArguments, RejectsBadArguments)
{
    std::string error;
    // The table below always gets a port put in front, so the missing port has to be tried here by
    // itself.
    EXPECT_FALSE(MonitorFrom({"--address", "1"}, error));  // no port
    // Many entries sit just outside a limit: address 0 and 256 around 1..255, port 65536 above the
    // highest TCP port, and an interval of 99999999999 that no 32-bit integer holds. A list must
    // not have an empty item, and names must match the meters one for one. Hexadecimal, fine for
    // an address, is refused for the metrics port.
    const std::vector<std::vector<std::string>> bad{
        {},  // no address and no file
        {"--address", "0"},
        {"--address", "1,256"},
        {"--address", "1-3,2"},  // a meter twice
        {"--address", "3-1"},
        {"--address", "1,,2"},
        {"--address", "1,"},
        {"--address", "one"},
        {"--address", "1,2", "--name", "A"},
        {"--address", "1", "--name", "A,B"},
        {"--address", "1,2", "--name", "A,"},
        {"--settings", "m.lod", "--name", "A,B"},  // the file is one meter
        {"--settings", ""},
        {"--address", "1", "--count", "0"},
        {"--address", "1", "--count", "-1"},
        {"--address", "1", "--count", "2x"},
        {"--address", "1", "--interval", "1s"},
        {"--address", "1", "--interval", "-500"},
        {"--address", "1", "--interval", "99999999999"},
        {"--address", "1", "--csv", ""},
        {"--address", "1", "--influx", ""},
        {"--address", "1", "--parity", "mark"},
        {"--address", "1", "--metrics", ""},
        {"--address", "1", "--metrics", ":9124"},
        {"--address", "1", "--metrics", "127.0.0.1:"},
        {"--address", "1", "--metrics", "65536"},
        {"--address", "1", "--metrics", "0x10"},
        {"--address", "1", "--trace"},
        {"--address", "1", "--reopen-on-hup", "yes"},
        {"--address", "1", "extra"},
    };
    for (const auto& words : bad) {
        // The port comes first and is good, so a refusal is due to the words of the case and not
        // to a missing port.
        std::vector<std::string> all{"--port", "/dev/x"};
        all.insert(all.end(), words.begin(), words.end());
        // Emptied for each case, or a text left by the case before would pass for this one's
        // reason.
        error.clear();
        EXPECT_FALSE(MonitorFrom(all, error)) << testing::PrintToString(words);
        EXPECT_FALSE(error.empty()) << testing::PrintToString(words);
    }
}

}  // namespace

namespace {

// A gateway's tcp:HOST:PORT holds colons of its own: the list is after the last one.
TEST(MonitorArguments, TakesEveryLineWithItsMeters)
{
    std::string error;
    // The names are given once for the whole site and dealt out in the order of the lines: six
    // names over 3, 2 and 1 meters give a to c, d and e, and f. Parity and interval hold for every
    // line.
    const auto site = MonitorArguments::From({"--line", "/dev/ttyUSB0:1-3", "--line", "tcp:gw.example:502:7,9",
                                              "--line", "tcp:[::1]:4001:2", "--name", "a,b,c,d,e,f", "--parity",
                                              "even", "--interval", "60000"},
                                             error);
    ASSERT_TRUE(site) << error;
    // Stops the test on a wrong count, since the loop below indexes three lines.
    ASSERT_EQ(site->lines.size(), 3u);
    EXPECT_TRUE(site->site);
    // Lines given by --line have no pause between their meters, while the --port form keeps
    // MonitorSchedule::kBetweenMeters, as checked at the end.
    EXPECT_EQ(site->options.betweenMeters, 0);
    // Cutting at the last colon turns tcp:[::1]:4001:2 into the device tcp:[::1]:4001 and the
    // address 2, so the colons inside an IPv6 host do no harm.
    const std::vector<std::string> devices{"/dev/ttyUSB0", "tcp:gw.example:502", "tcp:[::1]:4001"};
    const std::vector<std::vector<std::int32_t>> addresses{{1, 2, 3}, {7, 9}, {2}};
    const std::vector<std::vector<std::string>> names{{"a", "b", "c"}, {"d", "e"}, {"f"}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(site->lines[k].port.device, devices[k]);
        EXPECT_EQ(site->lines[k].addresses, addresses[k]);
        EXPECT_EQ(site->lines[k].names, names[k]);
        EXPECT_EQ(site->lines[k].port.settings.parity, LineSettings::Parity::Even);
        EXPECT_EQ(site->lines[k].interval, 60000);
    }
    // The form of one line keeps the window's pace.
    const auto one = MonitorArguments::From({"--port", "/dev/x", "--address", "1"}, error);
    ASSERT_TRUE(one) << error;
    EXPECT_FALSE(one->site);
    EXPECT_EQ(one->options.betweenMeters, MonitorSchedule::kBetweenMeters);
}

TEST(MonitorArguments, RejectsBadLines)
{
    const std::vector<std::vector<std::string>> bad{
        {"--line"},
        {"--line", "/dev/x"},
        {"--line", "/dev/x:"},
        {"--line", ":1"},
        {"--line", "tcp:gw:502"},                              // the list is after the last colon: no meter 502
        {"--line", "tcp:127.0.0.1:1"},                         // a gateway without its port
        {"--line", "tcp:gw:502:1", "--line", "tcp:GW:502:2"},  // one gateway twice
        {"--line", "/dev/x:1", "--line", "/dev/x:2"},
        {"--line", "/dev/x:1", "--port", "/dev/y"},
        {"--line", "/dev/x:1", "--address", "2"},
        {"--line", "/dev/x:1,2", "--name", "a"},
        {"--line", "/dev/x:0"},
        {"--line", "/dev/x:1", "--site", "site.conf"},
    };
    for (const auto& words : bad) {
        // A new string for each case, so a text found in it was written by this call.
        std::string error;
        EXPECT_FALSE(MonitorArguments::From(words, error)) << testing::PrintToString(words);
        EXPECT_FALSE(error.empty()) << testing::PrintToString(words);
    }
}

}  // namespace

namespace {

// Only this machine may scrape unless another address is named.
TEST(MonitorArguments, ServesMetricsOnTheLoopbackUnlessTold)
{
    const std::pair<std::string, std::string> cases[] = {
        {"9124", "127.0.0.1:9124"}, {"0.0.0.0:9124", "0.0.0.0:9124"}, {"[::1]:0", "[::1]:0"}};
    for (const auto& [given, address] : cases) {
        std::string error;
        const auto arguments = MonitorArguments::From({"--port", "/dev/x", "--address", "1", "--metrics", given}, error);
        ASSERT_TRUE(arguments) << error;
        EXPECT_EQ(arguments->metricsAddress, address);
    }
}

}  // namespace

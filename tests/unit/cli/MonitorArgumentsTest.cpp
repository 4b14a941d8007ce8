#include <gtest/gtest.h>

#include "cli/MonitorArguments.h"

namespace {

std::optional<MonitorArguments> MonitorFrom(const std::vector<std::string>& words, std::string& error)
{
    const auto line = CommandLine::Parse(words, MonitorArguments::kValueOptions, {}, error);
    return line ? MonitorArguments::From(*line, error) : std::nullopt;
}

TEST(MonitorArguments, TakesListsAndLeavesTheRestToTheDefaults)
{
    std::string error;
    const auto full = MonitorFrom({"--port", "/dev/x", "--address", "1,0x02,255", "--name", "A,B,C", "--interval",
                                   "60000", "--count", "3", "--csv", "out", "--speed", "19200"},
                                  error);
    ASSERT_TRUE(full) << error;
    EXPECT_EQ(full->addresses, (std::vector<std::int32_t>{1, 2, 255}));
    EXPECT_EQ(full->names, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(full->options.interval, 60000);
    EXPECT_EQ(full->cycles, 3);
    EXPECT_TRUE(full->options.save);
    EXPECT_EQ(full->options.folder, "out");
    EXPECT_EQ(full->port.indices.speedIndex, 3);

    // The same address lists as read, write and logs take.
    const auto ranges = MonitorFrom({"--port", "/dev/x", "--address", "1-3,5,7-8"}, error);
    ASSERT_TRUE(ranges) << error;
    EXPECT_EQ(ranges->addresses, (std::vector<std::int32_t>{1, 2, 3, 5, 7, 8}));

    const auto plain = MonitorFrom({"--port", "/dev/x", "--address", "7"}, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_TRUE(plain->names.empty());
    EXPECT_EQ(plain->cycles, 0);  // until a stop signal
    EXPECT_FALSE(plain->options.save);

    // The file names the meter; one name may replace its own.
    const auto fromFile = MonitorFrom({"--port", "/dev/x", "--settings", "m.lod", "--name", "A"}, error);
    ASSERT_TRUE(fromFile) << error;
    EXPECT_TRUE(fromFile->addresses.empty());
    EXPECT_EQ(fromFile->settingsPath, "m.lod");
}

TEST(MonitorArguments, RejectsBadArguments)
{
    std::string error;
    EXPECT_FALSE(MonitorFrom({"--address", "1"}, error));  // no port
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
        {"--address", "1", "--trace"},
        {"--address", "1", "extra"},
    };
    for (const auto& words : bad) {
        std::vector<std::string> all{"--port", "/dev/x"};
        all.insert(all.end(), words.begin(), words.end());
        error.clear();
        EXPECT_FALSE(MonitorFrom(all, error)) << testing::PrintToString(words);
        EXPECT_FALSE(error.empty()) << testing::PrintToString(words);
    }
}

}  // namespace

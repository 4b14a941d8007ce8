/*
 * Runs device texts through TcpAddress::Parse and compares the result with a table, where an empty
 * expected value stands for a text that must be refused. The table feeds a parameterised suite, so
 * each row runs as a test of its own, named from its text. A plain test at the end covers
 * TcpAddress::Names, which asks less than Parse.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CaseName.h"
#include "serial/transport/TcpAddress.h"

namespace {

struct DeviceTextCase {
    const char* text;
    std::optional<TcpAddress> expected;  // nothing: not a gateway that can be reached
};

// GoogleTest finds this by argument lookup and quotes the text in a failure, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const DeviceTextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class DeviceTexts : public testing::TestWithParam<DeviceTextCase> {};

TEST_P(DeviceTexts, NameAGatewayOnlyWhenWellFormed)
{
    const std::optional<TcpAddress> parsed = TcpAddress::Parse(GetParam().text);
    const std::optional<TcpAddress>& expected = GetParam().expected;
    // ASSERT, because the comparison below dereferences parsed whenever expected holds a value.
    ASSERT_EQ(parsed.has_value(), expected.has_value());
    if (expected) {
        EXPECT_EQ(parsed->host, expected->host);
        EXPECT_EQ(parsed->port, expected->port);
    }
}

// Ports 1 and 65535 pass while 0 and 65536 fail, and 0004001 is refused although its value would
// fit. The brackets do not belong to the host: [::1] yields ::1.
INSTANTIATE_TEST_SUITE_P(
    Forms, DeviceTexts,
    testing::Values(
        DeviceTextCase{"tcp:gateway.local:4001", TcpAddress{"gateway.local", 4001}},
        DeviceTextCase{"tcp:192.168.0.10:502", TcpAddress{"192.168.0.10", 502}},
        DeviceTextCase{"tcp:[::1]:1", TcpAddress{"::1", 1}},
        DeviceTextCase{"tcp:[fe80::1%eth0]:65535", TcpAddress{"fe80::1%eth0", 65535}},
        DeviceTextCase{"tcp:[::ffff:10.0.0.1]:10001", TcpAddress{"::ffff:10.0.0.1", 10001}},
        DeviceTextCase{"tcp:my_gw-2:23", TcpAddress{"my_gw-2", 23}},
        DeviceTextCase{"/dev/ttyUSB0", std::nullopt},  // a device path, not a gateway
        DeviceTextCase{"TCP:gateway:4001", std::nullopt}, DeviceTextCase{"tcp:", std::nullopt},
        DeviceTextCase{"tcp:gateway", std::nullopt}, DeviceTextCase{"tcp:gateway:", std::nullopt},
        DeviceTextCase{"tcp::4001", std::nullopt}, DeviceTextCase{"tcp:gateway:0", std::nullopt},
        DeviceTextCase{"tcp:gateway:65536", std::nullopt}, DeviceTextCase{"tcp:gateway:4001x", std::nullopt},
        DeviceTextCase{"tcp:gateway:+4001", std::nullopt}, DeviceTextCase{"tcp:gateway:-1", std::nullopt},
        DeviceTextCase{"tcp:gateway:0004001", std::nullopt}, DeviceTextCase{"tcp:gate way:4001", std::nullopt},
        DeviceTextCase{"tcp:gateway:4001:1", std::nullopt},
        DeviceTextCase{"tcp:::1:4001", std::nullopt},  // IPv6 needs its brackets
        DeviceTextCase{"tcp:[::1:4001", std::nullopt}, DeviceTextCase{"tcp:[]:4001", std::nullopt},
        DeviceTextCase{"tcp:[gateway]:4001", std::nullopt}, DeviceTextCase{"tcp:[::1]x:4001", std::nullopt}),
    SpelledBy<&DeviceTextCase::text>());

// The first text fails Parse in the table above, yet Names must still claim it.
TEST(DeviceTexts, AMalformedGatewayIsStillMeantAsOne)
{
    EXPECT_TRUE(TcpAddress::Names("tcp:gateway:0"));
    EXPECT_FALSE(TcpAddress::Names("/dev/ttyS0"));
}

}  // namespace

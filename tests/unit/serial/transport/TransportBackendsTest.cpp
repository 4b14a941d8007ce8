// The device text alone picks the kind of transport that opens it.
#include <gtest/gtest.h>

#include <string>

#include "resources/causes/CauseText.h"
#include "serial/transport/PlatformTransports.h"
#include "serial/transport/TransportBackends.h"

namespace {

struct Pick {
    const char* deviceText;
    bool gateway;
};

TEST(TransportBackends, TheDeviceTextPicksTheTransport)
{
    const Pick picks[] = {
        {"tcp:127.0.0.1:4001", true},
        {"tcp:[::1]:4001", true},
        {"tcp:gateway.local:4001", true},
        {"tcp:", true},
        {"tcp:no-port", true},
        {"/dev/ttyUSB0", false},
        {"/dev/ttyS0", false},
        {"/tmp/tcp:1:2", false},
        {"", false},
    };
    for (const Pick& pick : picks) {
        const auto transport = MakeTransport(pick.deviceText);
        ASSERT_NE(transport, nullptr) << pick.deviceText;
        EXPECT_EQ(dynamic_cast<GatewayTransport*>(transport.get()) != nullptr, pick.gateway) << pick.deviceText;
        EXPECT_EQ(dynamic_cast<DeviceTransport*>(transport.get()) != nullptr, !pick.gateway) << pick.deviceText;
    }
}

// A malformed gateway text is refused as an address, never opened as a file of that name.
TEST(TransportBackends, AMalformedGatewayIsNotOpenedAsAFile)
{
    const auto transport = MakeTransport("tcp:no-port");
    EXPECT_FALSE(transport->Open("tcp:no-port"));
    EXPECT_EQ(CauseText(transport->OpenFailure(), Language::English), "not a gateway address tcp:HOST:PORT");
}

}  // namespace

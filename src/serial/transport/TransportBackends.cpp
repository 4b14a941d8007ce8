#include "serial/transport/TransportBackends.h"

#include <algorithm>

#include "serial/transport/TcpAddress.h"
#include "serial/transport/PlatformTransports.h"

namespace {

template <typename Transport>
std::unique_ptr<LineTransport> Make()
{
    return std::make_unique<Transport>();
}

bool AnyDevice(std::string_view) { return true; }

// A malformed "tcp:" text goes to the gateway too: it must fail as an address, never open a file of that name.
const TransportBackend kBackends[] = {
    {&TcpAddress::Names, &Make<GatewayTransport>},
    {&AnyDevice, &Make<DeviceTransport>},
};

}  // namespace

std::unique_ptr<LineTransport> MakeTransport(std::string_view deviceText)
{
    const auto backend =
        std::ranges::find_if(kBackends, [&](const TransportBackend& row) { return row.takes(deviceText); });
    return backend->make();
}

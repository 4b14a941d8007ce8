/*
 * Sorts device texts into gateway addresses, judged here by parsing alone, and local paths, passed
 * on to the platform's own functions.
 */
#include "serial/device/LineDevice.h"

#include <algorithm>
#include <cctype>

#include "serial/transport/TcpAddress.h"

std::string NeverALine(const std::string& deviceText)
{
    if (!TcpAddress::Names(deviceText))
        return LocalDeviceFault(deviceText);
    if (TcpAddress::Parse(deviceText))
        return {};
    return "not a gateway address (tcp:HOST:PORT, HOST a name, an IPv4 address or an IPv6 address in brackets)";
}

std::string DeviceIdentity(const std::string& deviceText)
{
    if (!TcpAddress::Names(deviceText))
        return LocalDeviceIdentity(deviceText);
    const auto gateway = TcpAddress::Parse(deviceText);
    // A malformed address has no parts to normalise, so its text stands unchanged.
    if (!gateway)
        return deviceText;
    std::string host = gateway->host;
    std::ranges::transform(host, host.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Host GW1 and port 502 give the prefix followed by [gw1]:502.
    return std::string(TcpAddress::kPrefix) + "[" + host + "]:" + std::to_string(gateway->port);
}

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A serial-to-Ethernet gateway named where a port device is: "tcp:HOST:PORT",
// HOST a name, an IPv4 address or an IPv6 address in brackets.
struct TcpAddress {
    static constexpr std::string_view kPrefix = "tcp:";

    std::string host;  // an IPv6 address without its brackets
    std::uint16_t port = 0;

    // True for every text meant as a gateway, well formed or not.
    static bool Names(std::string_view deviceText) { return deviceText.starts_with(kPrefix); }
    // The gateway of a well-formed text; nothing for a device path or a malformed text.
    static std::optional<TcpAddress> Parse(std::string_view deviceText);
};

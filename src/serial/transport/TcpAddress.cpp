#include "serial/transport/TcpAddress.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Letters, digits, '-', '.' and '_': a host name or a dotted IPv4 address.
bool IsHostName(std::string_view host)
{
    return !host.empty() &&
        std::ranges::all_of(host, [](char c) { return IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_'; });
}

// Hexadecimal groups with colons, an embedded IPv4 tail and a "%zone" allowed;
// getaddrinfo judges the rest.
bool IsBracketedAddress(std::string_view address)
{
    const auto zone = address.find('%');
    const std::string_view groups = address.substr(0, zone);
    const bool groupsOk = groups.find(':') != std::string_view::npos && std::ranges::all_of(groups, [](char c) {
                              return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
                          });
    return groupsOk && (zone == std::string_view::npos || IsHostName(address.substr(zone + 1)));
}

std::optional<std::uint16_t> ParsePort(std::string_view digits)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || digits.size() > 5 || error != std::errc{} || end != digits.data() + digits.size() ||
        value < 1 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<TcpAddress> TcpAddress::Parse(std::string_view deviceText)
{
    if (!Names(deviceText))
        return std::nullopt;
    std::string_view rest = deviceText.substr(kPrefix.size());
    // The port follows the last colon; an IPv6 address has colons of its own, hence the brackets.
    const auto colon = rest.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view host = rest.substr(0, colon);
    const auto port = ParsePort(rest.substr(colon + 1));
    const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
    if (bracketed)
        host = host.substr(1, host.size() - 2);
    if (!port || !(bracketed ? IsBracketedAddress(host) : IsHostName(host)))
        return std::nullopt;
    return TcpAddress{std::string(host), *port};
}

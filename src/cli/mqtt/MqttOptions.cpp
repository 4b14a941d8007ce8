/*
 * Turns the --mqtt options of a parsed command line into the broker's host, port, login and CA
 * file, and opens no connection. Take does the work in an order that matters: the broker text is
 * split first, the CA file is settled before the port because the default port depends on it, and
 * the login is checked last. Each step that fails returns its reason at once and leaves the fields
 * set so far as they are, so the values count only when the returned text is empty.
 */
#include "cli/mqtt/MqttOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cli/CommandLine.h"
#include "platform/FileSystem.h"

namespace {

constexpr std::uint16_t kPlainPort = 1883;
constexpr std::uint16_t kTlsPort = 8883;

// "HOST", "HOST:PORT", "[v6 address]" or "[v6 address]:PORT"; false when it is none of them.
bool SplitBroker(const std::string& text, std::string& host, std::string& port)
{
    // Without a colon this is npos, which is larger than any text size, so the checks below read
    // it as "no port".
    std::size_t hostEnd = text.find(':');
    if (!text.empty() && text.front() == '[') {
        const std::size_t bracket = text.find(']');
        if (bracket == std::string::npos)
            return false;
        // "[::1]:8883" has its bracket at 4, so the host is "::1", hostEnd is 5 and the port is
        // "8883".
        host = text.substr(1, bracket - 1);
        hostEnd = bracket + 1;
        if (hostEnd < text.size() && text[hostEnd] != ':')
            return false;
    } else {
        host = text.substr(0, hostEnd);
        if (hostEnd != std::string::npos && text.find(':', hostEnd + 1) != std::string::npos)
            return false;  // a bare v6 address: which colon ends it?
    }
    port = hostEnd < text.size() ? text.substr(hostEnd + 1) : std::string();
    // A colon with nothing after it, as in "HOST:", is refused and does not fall back to the
    // default port.
    return !host.empty() && (hostEnd >= text.size() || !port.empty());
}

// The file's whole text; the reason it cannot be read, else empty.
std::string ReadWhole(const std::string& option, const std::string& path, std::string& text)
{
    // Cleared so that an older error is not named as the cause; a failure that sets no errno is
    // told as EIO.
    errno = 0;
    std::ifstream in(files::PathFromUtf8(path), std::ios::binary);
    std::ostringstream content;
    if (in.is_open())
        content << in.rdbuf();
    // An empty file is no error: the failed insertion marks only the string stream, and the text
    // comes out empty.
    if (!in.is_open() || in.bad())
        return option + " " + path + ": " + std::strerror(errno == 0 ? EIO : errno);
    text = content.str();
    return {};
}

// A password file's text without the line end an editor leaves at its end.
std::string WithoutLineEnd(std::string text)
{
    // At most one line end goes, the '\n' before the '\r', so "abc\r\n" becomes "abc" while a
    // second blank line stays part of the password.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

}  // namespace

const std::set<std::string>& MqttOptions::ValueOptions()
{
    static const std::set<std::string> options{
        "--mqtt", "--mqtt-user", "--mqtt-password-file", "--mqtt-cafile", "--mqtt-client-id",
    };
    return options;
}

std::string MqttOptions::Take(const CommandLine& line)
{
    if (!line.Has("--mqtt")) {
        for (const std::string& option : ValueOptions())
            if (line.Has(option))
                return option + " needs --mqtt HOST[:PORT]";
        return {};
    }
    std::string portText;
    if (!SplitBroker(line.options.at("--mqtt"), host, portText))
        return "--mqtt needs HOST or HOST:PORT ([ADDRESS]:PORT for IPv6)";
    caFile = line.Has("--mqtt-cafile") ? line.options.at("--mqtt-cafile") : std::string();
    // Without a PORT the CA file decides: 1883 for plain MQTT, 8883 for TLS.
    const auto portNumber = portText.empty() ? std::optional<std::int64_t>(caFile.empty() ? kPlainPort : kTlsPort)
                                             : ParseNumber(portText, 1, 65535);
    if (!portNumber)
        return "--mqtt PORT must be a number in 1..65535";
    port = static_cast<std::uint16_t>(*portNumber);
    if (line.Has("--mqtt-cafile")) {
        std::string ignored;
        if (caFile.empty())
            return "--mqtt-cafile needs a FILE";
        // The text is thrown away; the read only makes an unreadable file fail here, with its path
        // and cause.
        if (std::string error = ReadWhole("--mqtt-cafile", caFile, ignored); !error.empty())
            return error;
    }
    if (line.Has("--mqtt-user"))
        user = line.options.at("--mqtt-user");
    if (line.Has("--mqtt-client-id") && (clientId = line.options.at("--mqtt-client-id")).empty())
        return "--mqtt-client-id needs an ID";
    // A password file wins: the environment is looked at only without one. The variable's text is
    // taken whole, and even an empty one counts as a password.
    if (line.Has("--mqtt-password-file")) {
        if (std::string error = ReadWhole("--mqtt-password-file", line.options.at("--mqtt-password-file"), password);
            !error.empty())
            return error;
        password = WithoutLineEnd(password);
        hasPassword = true;
    } else if (const char* fromEnvironment = std::getenv(kPasswordVariable)) {
        password = fromEnvironment;
        hasPassword = true;
    }
    // This also stops a run where only the environment variable is set and no user is given.
    if (hasPassword && user.empty())
        return std::string("a password (--mqtt-password-file or ") + kPasswordVariable + ") needs --mqtt-user";
    return {};
}

std::string MqttOptions::Broker() const
{
    // Puts back the brackets that SplitBroker took off, so that the port's colon stays distinct.
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

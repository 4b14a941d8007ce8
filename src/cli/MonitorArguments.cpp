#include "cli/MonitorArguments.h"

#include <limits>

#include "cli/AddressList.h"

const std::set<std::string> MonitorArguments::kValueOptions{
    "--port", "--address",  "--speed", "--parity",   "--stop",  "--bits",
    "--echo", "--settings", "--name",  "--interval", "--count", "--csv", "--influx",
};

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();

// "a,b,c" as its items; an empty item stays, so that "1,,2" can be refused.
std::vector<std::string> Items(const std::string& list)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
        items.push_back(list.substr(start, comma - start));
    items.push_back(list.substr(start));
    return items;
}

// A whole number within [low, largest int32], or nothing when the option is absent.
bool ParseOptional(const CommandLine& line, const std::string& option, std::int64_t low, std::int32_t& value)
{
    if (!line.Has(option))
        return true;
    const auto number = ParseNumber(line.options.at(option), low, kLargest);
    if (number)
        value = static_cast<std::int32_t>(*number);
    return number.has_value();
}

std::string Check(const CommandLine& line, MonitorArguments& arguments)
{
    if (!line.positionals.empty())
        return "monitor takes no " + line.positionals.front();
    if (line.Has("--settings") && arguments.settingsPath.empty())
        return "--settings needs a FILE.lod";
    if (!line.Has("--address") && arguments.settingsPath.empty())
        return "--address LIST is required without --settings";
    if (line.Has("--name"))
        arguments.names = Items(line.options.at("--name"));
    for (const std::string& name : arguments.names)
        if (name.empty())
            return "--name must not hold an empty name";
    if (!arguments.names.empty() && arguments.names.size() != arguments.MeterCount())
        return "--name needs one name for each meter";
    if (!ParseOptional(line, "--interval", 0, arguments.options.interval))
        return "--interval must be a whole number of milliseconds";
    if (!ParseOptional(line, "--count", 1, arguments.cycles))
        return "--count must be a whole number of 1 or more";
    if (arguments.options.save && arguments.options.folder.empty())
        return "--csv needs a folder";
    if (line.Has("--influx") && arguments.influxPath.empty())
        return "--influx needs a FILE or -";
    return {};
}

}  // namespace

std::optional<MonitorArguments> MonitorArguments::From(const CommandLine& line, std::string& error)
{
    MonitorArguments arguments;
    const auto port = PortOptionsWithList(line, false, arguments.addresses, error);
    if (!port)
        return std::nullopt;
    arguments.port = *port;
    if (line.Has("--settings"))
        arguments.settingsPath = line.options.at("--settings");
    if (line.Has("--influx"))
        arguments.influxPath = line.options.at("--influx");
    if (line.Has("--csv")) {
        arguments.options.save = true;
        arguments.options.folder = line.options.at("--csv");
    }
    error = Check(line, arguments);
    if (!error.empty())
        return std::nullopt;
    return arguments;
}

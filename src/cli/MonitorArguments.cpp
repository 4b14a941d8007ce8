#include "cli/MonitorArguments.h"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>

#include "cli/AddressList.h"
#include "cli/SiteFile.h"
#include "serial/device/LineDevice.h"

// --line is not among these, because TakeLines removes it with its value before the words are
// parsed.
const std::set<std::string> MonitorArguments::kValueOptions = [] {
    std::set<std::string> options{
        "--port",  "--address",  "--speed", "--parity", "--stop",   "--bits", "--echo", "--settings",
        "--name",  "--interval", "--count", "--csv",    "--influx", "--site", "--metrics",
    };
    options.insert(MqttOptions::ValueOptions().begin(), MqttOptions::ValueOptions().end());
    return options;
}();

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
constexpr const char* kLineOption = "--line";
constexpr const char* kReopenOnHangUp = "--reopen-on-hup";
// What a site names per line, in the site file or in --line.
const char* const kLineOptions[] = {"--port", "--address", "--name", "--speed",
                                    "--parity", "--stop", "--bits", "--echo", "--interval"};

// "a,b,c" as its items; an empty item stays, so that "1,,2" can be refused.
std::vector<std::string> Items(const std::string& list)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
        items.push_back(list.substr(start, comma - start));
    // The rest after the last comma is an item too, so "a," gives "a" and "", and an empty text
    // gives one empty item.
    items.push_back(list.substr(start));
    return items;
}

// A whole number within [low, largest int32], or nothing when the option is absent.
bool ParseOptional(const CommandLine& line, const std::string& option, std::int64_t low, std::int32_t& value)
{
    // An absent option counts as success and leaves the value alone, so the caller's default
    // stands.
    if (!line.Has(option))
        return true;
    const auto number = ParseNumber(line.options.at(option), low, kLargest);
    if (number)
        value = static_cast<std::int32_t>(*number);
    return number.has_value();
}

// No names at all is valid and leaves the naming to others. The count is one line's meters from
// ReadLine, but the total over the lines from SpreadNames.
std::string CheckNames(const std::vector<std::string>& names, std::size_t meters)
{
    if (std::ranges::any_of(names, [](const std::string& name) { return name.empty(); }))
        return "--name must not hold an empty name";
    if (!names.empty() && names.size() != meters)
        return "--name needs one name for each meter";
    return {};
}

// One line from its options: --port, --address, --name, --interval and the framing.
std::string ReadLine(const CommandLine& words, MonitorLine& line)
{
    std::string error;
    const auto port = PortOptionsWithList(words, false, line.addresses, error);
    if (!port)
        return error;
    line.port = *port;
    if (words.Has("--name"))
        line.names = Items(words.options.at("--name"));
    if (!ParseOptional(words, "--interval", 0, line.interval))
        return "--interval must be a whole number of milliseconds";
    // Has to follow the reading of the addresses, since MeterCount depends on them; without
    // addresses it is 1, so a single name still fits.
    return CheckNames(line.names, line.MeterCount());
}

// Takes every "--line VALUE" out of the words: unlike the other options it may come more than once.
std::vector<std::string> TakeLines(std::vector<std::string>& words, std::string& error)
{
    std::vector<std::string> lines;
    for (auto word = words.begin(); word != words.end();) {
        if (*word != kLineOption) {
            ++word;
            continue;
        }
        // The check for a following word comes first, as both the dereference and the two-word
        // erase below rely on it.
        if (std::next(word) == words.end()) {
            error = "--line needs PORT:LIST";
            return {};
        }
        lines.push_back(*std::next(word));
        // erase invalidates the old iterator and returns the word after the removed pair, so the
        // loop has no step of its own.
        word = words.erase(word, std::next(word, 2));
    }
    return lines;
}

// Two names of one device (a link and the device) would be one line polled
// twice, the second refused as used by this very process.
std::string CheckLinesDiffer(const std::vector<MonitorLine>& lines)
{
    std::map<std::string, std::string> devices;  // the first text naming each device
    for (const MonitorLine& line : lines) {
        const auto [first, added] = devices.emplace(DeviceIdentity(line.port.device), line.port.device);
        if (!added && first->second == line.port.device)
            return "the line " + line.port.device + " is given twice";
        if (!added)
            return "the lines " + first->second + " and " + line.port.device + " are one device";
    }
    return {};
}

// A site's line that cannot be opened is tried again for ever: one that never
// can is refused at the start.
std::string CheckDevice(const MonitorLine& line)
{
    const std::string fault = NeverALine(line.port.device);
    return fault.empty() ? fault : line.port.device + ": " + fault;
}

// --line PORT:LIST, split at the last colon: a gateway's tcp:HOST:PORT holds colons, a list never.
std::string AddLines(const std::vector<std::string>& lineTexts, const CommandLine& words, MonitorArguments& arguments)
{
    for (const std::string& lineText : lineTexts) {
        const auto colon = lineText.rfind(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == lineText.size())
            return "--line needs PORT:LIST, such as /dev/ttyUSB0:1-8 or tcp:gw1:502:1,2";
        CommandLine lineWords = words;
        lineWords.options.erase("--name");  // the names run over the meters of every line
        lineWords.options["--port"] = lineText.substr(0, colon);
        lineWords.options["--address"] = lineText.substr(colon + 1);
        MonitorLine line;
        std::string error = ReadLine(lineWords, line);
        if (error.empty())
            error = CheckDevice(line);
        if (!error.empty())
            return "--line " + lineText + ": " + error;
        arguments.lines.push_back(std::move(line));
    }
    return {};
}

// The names of --name handed to the lines' meters in order.
std::string SpreadNames(const CommandLine& words, MonitorArguments& arguments)
{
    if (!words.Has("--name"))
        return {};
    std::vector<std::string> names = Items(words.options.at("--name"));
    // The total must match before the loop below, which advances through the names without looking
    // for their end. Five names over lines of two and three meters go as the first two, then the
    // other three.
    if (std::string error = CheckNames(names, arguments.MeterCount()); !error.empty())
        return error;
    auto next = names.begin();
    for (MonitorLine& line : arguments.lines) {
        line.names.assign(next, next + static_cast<std::ptrdiff_t>(line.MeterCount()));
        next += static_cast<std::ptrdiff_t>(line.MeterCount());
    }
    return {};
}

// A site file's message names the line of the key it is about, else of the section.
std::string SiteError(const std::string& path, const SiteFile::Section& section, const SiteFile::Section& defaults,
                      std::string error)
{
    int lineNumber = section.lineNumber;
    for (const SiteFile::Section* keys : {&section, &defaults})
        for (const auto& [key, setting] : keys->settings)
            if (const auto at = error.find("--" + key); at != std::string::npos && lineNumber == section.lineNumber) {
                error.erase(at, 2);
                lineNumber = setting.lineNumber;
            }
    return path + ":" + std::to_string(lineNumber) + ": " + error;
}

std::string AddSite(const std::string& path, MonitorArguments& arguments)
{
    std::string error;
    const auto site = SiteFile::Load(path, error);
    if (!site)
        return error;
    for (const SiteFile::Section& section : site->lines) {
        CommandLine words;
        for (const SiteFile::Section* keys : {&site->defaults, &section})
            for (const auto& [key, setting] : keys->settings)
                words.options["--" + key] = setting.value;
        if (!words.Has("--port") || !words.Has("--address"))
            return path + ":" + std::to_string(section.lineNumber) + ": a [line] needs port and address";
        MonitorLine line;
        if (error = ReadLine(words, line); !error.empty())
            return SiteError(path, section, site->defaults, error);
        if (error = CheckDevice(line); !error.empty())
            return path + ":" + std::to_string(section.settings.at("port").lineNumber) + ": " + error;
        arguments.lines.push_back(std::move(line));
        if (error = CheckLinesDiffer(arguments.lines); !error.empty())
            return path + ":" + std::to_string(section.lineNumber) + ": " + error;
    }
    return {};
}

// --line and --site bring their own lines; the options of one line would be ignored.
std::string CheckSiteForm(const CommandLine& words, bool withLines)
{
    if (words.Has("--site") && withLines)
        return "--site and --line do not go together";
    for (const char* option : kLineOptions) {
        // Port and address belong to one line, so both forms refuse them. The other options are
        // refused only with --site; beside --line they are shared by the lines, and the names are
        // spread over them.
        const bool oneLineOnly = std::string(option) == "--port" || std::string(option) == "--address";
        if (words.Has(option) && (oneLineOnly || words.Has("--site")))
            return std::string(option) + (withLines ? " does not go with --line" : " belongs in the site file");
    }
    return {};
}

std::string ReadLines(std::vector<std::string> lineTexts, const CommandLine& words, MonitorArguments& arguments)
{
    arguments.site = !lineTexts.empty() || words.Has("--site");
    if (!arguments.site) {
        MonitorLine line;
        std::string error = ReadLine(words, line);
        // Added even when reading failed; From drops the arguments on an error. A missing address
        // is left for Check, which knows whether a settings file can supply it.
        arguments.lines.push_back(std::move(line));
        return error;
    }
    if (std::string error = CheckSiteForm(words, !lineTexts.empty()); !error.empty())
        return error;
    // A service polls each line as fast as it carries the frames.
    arguments.options.betweenMeters = 0;
    std::string error =
        words.Has("--site") ? AddSite(words.options.at("--site"), arguments) : AddLines(lineTexts, words, arguments);
    if (error.empty())
        error = SpreadNames(words, arguments);
    // For --line this is the one check for repeated devices; AddSite has already made it for a
    // site file.
    return error.empty() ? CheckLinesDiffer(arguments.lines) : error;
}

// --metrics PORT or HOST:PORT, HOST an IP address (IPv6 in brackets); only this
// machine may ask unless another address is given.
std::string ReadMetrics(const CommandLine& line, MonitorArguments& arguments)
{
    if (!line.Has("--metrics"))
        return {};
    const std::string& text = line.options.at("--metrics");
    const auto colon = text.rfind(':');
    const std::string host = colon == std::string::npos ? "127.0.0.1" : text.substr(0, colon);
    const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
    if (host.empty() || !ParseNumber(port, 0, 65535) || port.starts_with("0x"))
        return "--metrics needs PORT or HOST:PORT, such as 127.0.0.1:9124";
    arguments.metricsAddress = host + ":" + port;
    return {};
}

std::string Check(const CommandLine& line, MonitorArguments& arguments)
{
    if (!line.positionals.empty())
        return "monitor takes no " + line.positionals.front();
    // An empty path means "not given" to the rest of the program, so an empty value must be
    // refused here or the option would be silently ignored.
    if (line.Has("--settings") && arguments.settingsPath.empty())
        return "--settings needs a FILE.lod";
    const bool addressMissing = std::ranges::any_of(
        arguments.lines, [](const MonitorLine& monitorLine) { return monitorLine.addresses.empty(); });
    if (addressMissing && arguments.settingsPath.empty())
        return "--address LIST is required without --settings";
    // The lower bound is 1 because 0 cycles, the default, means running until a stop signal.
    if (!ParseOptional(line, "--count", 1, arguments.cycles))
        return "--count must be a whole number of 1 or more";
    if (arguments.options.save && arguments.options.folder.empty())
        return "--csv needs a folder";
    if (line.Has("--influx") && arguments.influxPath.empty())
        return "--influx needs a FILE or -";
    if (std::string error = ReadMetrics(line, arguments); !error.empty())
        return error;
    return arguments.mqtt.Take(line);
}

}  // namespace

std::size_t MonitorArguments::MeterCount() const
{
    // The std::size_t start value sets the type of the sum; a plain 0 would add up in int.
    return std::accumulate(lines.begin(), lines.end(), std::size_t{0},
                           [](std::size_t sum, const MonitorLine& line) { return sum + line.MeterCount(); });
}

std::optional<MonitorArguments> MonitorArguments::From(std::vector<std::string> words, std::string& error)
{
    error.clear();
    const std::vector<std::string> lineTexts = TakeLines(words, error);
    const auto line = error.empty() ? CommandLine::Parse(words, kValueOptions, {kReopenOnHangUp}, error) : std::nullopt;
    if (!line)
        return std::nullopt;
    MonitorArguments arguments;
    arguments.reopenOnHangUp = line->flags.count(kReopenOnHangUp) != 0;
    if (line->Has("--settings"))
        arguments.settingsPath = line->options.at("--settings");
    if (line->Has("--influx"))
        arguments.influxPath = line->options.at("--influx");
    if (line->Has("--csv")) {
        arguments.options.save = true;
        arguments.options.folder = line->options.at("--csv");
    }
    error = ReadLines(lineTexts, *line, arguments);
    if (error.empty())
        error = Check(*line, arguments);
    if (!error.empty())
        return std::nullopt;
    return arguments;
}

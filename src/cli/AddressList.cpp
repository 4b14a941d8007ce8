/*
 * Turns the text of --address into a list of meter addresses and fits that list onto port options
 * that hold only one address. The text is cut at commas, each item becomes a low and a high bound,
 * and each range is expanded in the order typed. One bad item ends the parse with a message and no
 * list, so a caller gets the whole list or nothing.
 */
#include "cli/AddressList.h"

#include <algorithm>
#include <set>

#include "cli/CommandLine.h"

namespace {

constexpr std::int64_t kLowest = 1;
constexpr std::int64_t kHighest = 255;

// "N" or "LOW-HIGH" with LOW <= HIGH; nothing for anything else.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseItem(std::string_view item)
{
    // Without a dash, substr takes the whole item, so "12" gives low and high 12. "1-2-3" splits
    // at its first dash and fails on "2-3".
    const std::size_t dash = item.find('-');
    const auto low = ParseNumber(std::string(item.substr(0, dash)), kLowest, kHighest);
    const auto high =
        dash == std::string_view::npos ? low : ParseNumber(std::string(item.substr(dash + 1)), kLowest, kHighest);
    if (!low || !high || *low > *high)
        return std::nullopt;
    return std::pair{static_cast<std::int32_t>(*low), static_cast<std::int32_t>(*high)};
}

}  // namespace

std::optional<std::vector<std::int32_t>> ParseAddressList(std::string_view text, std::string& error)
{
    std::vector<std::int32_t> addresses;
    std::set<std::int32_t> seen;
    // The <= allows one more pass after a trailing comma, so "1," and an empty text are refused
    // for their empty item. "1,2" stops with start at 4, past its size of 3.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        const auto range = ParseItem(item);
        if (!range) {
            error = "--address: \"" + std::string(item) + "\" is not an address 1..255 or a range LOW-HIGH of them";
            return std::nullopt;
        }
        for (std::int32_t address = range->first; address <= range->second; ++address) {
            // Overlaps count as repeats too: "1-3,2" is refused at the 2.
            if (!seen.insert(address).second) {
                error = "--address: " + std::to_string(address) + " is listed twice";
                return std::nullopt;
            }
            addresses.push_back(address);
        }
        start = comma + 1;
    }
    return addresses;
}

std::optional<PortOptions> PortOptionsWithList(const CommandLine& line, bool addressRequired,
                                               std::vector<std::int32_t>& addresses, std::string& error)
{
    // The port options know one address; the list is read here.
    CommandLine portLine = line;
    // From would refuse "1-8" as a single number, so it gets a copy without the option, and
    // addressRequired is enforced below instead.
    portLine.options.erase("--address");
    auto port = PortOptions::From(portLine, false, error);
    if (!port)
        return std::nullopt;
    if (line.Has("--address")) {
        auto list = ParseAddressList(line.options.at("--address"), error);
        if (!list)
            return std::nullopt;
        addresses = std::move(*list);
    } else if (addressRequired) {
        error = "--address N is required";
        return std::nullopt;
    }
    // With several meters or none, port->address stays 0, which ApplyTo takes as no address given.
    if (addresses.size() == 1)
        port->address = addresses.front();
    return port;
}

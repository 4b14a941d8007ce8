/*
 * Sorts a command's words into options, flags and positionals, then turns those about the port
 * into a PortOptions that can be applied to a document. Parse checks only option names and that a
 * value follows; the values themselves are checked in From, addresses by ParseNumber and framing
 * words through a table of setters. Either stage returns nothing on failure and leaves the reason
 * in error. ApplyTo comes last and passes the line, and an address if there is one, to the
 * document.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <string_view>

#include "cli/CommandOutput.h"
#include "serial/transport/LineFraming.h"

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& words,
                                              const std::set<std::string>& valueOptions,
                                              const std::set<std::string>& flagOptions, std::string& error)
{
    CommandLine line;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (flagOptions.count(word)) {
            line.flags.insert(word);
        } else if (valueOptions.count(word) && i + 1 < words.size()) {
            // The next word is taken as the value whatever it looks like, so a value may begin
            // with a dash. An option given twice keeps its last value.
            line.options[word] = words[++i];
        } else if (valueOptions.count(word) || word.rfind("--", 0) == 0) {
            // A known value option gets here only as the last word, with nothing left to take.
            error = valueOptions.count(word) ? word + " needs a value" : "unknown option " + word;
            return std::nullopt;
        } else {
            line.positionals.push_back(word);  // "-4" is a value, not an option
        }
    }
    return line;
}

std::optional<std::int64_t> ParseNumber(const std::string& text, std::int64_t low, std::int64_t high)
{
    // A minus is taken only where the range has room for it, and only once: from_chars
    // would take a second one, so "--1" and "-0x-1" would pass for 1.
    const bool negative = low < 0 && !text.empty() && text[0] == '-';
    std::string_view digits(text);
    if (negative)
        digits.remove_prefix(1);
    int base = 10;
    // A bare "0x" is too short for the prefix and stays decimal, where parsing stops at the x and
    // the end check below refuses it.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    if (digits.empty() || digits[0] == '-')
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // Leftover characters, as in "12a", and numbers too large for 64 bits are refused, so no
    // partly read value gets through.
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

const std::set<std::string> PortOptions::kValueOptions{"--port", "--address", "--speed", "--parity",
                                                       "--stop", "--bits",    "--echo"};

namespace {

// Each framing option sets its field of the settings to the value its word names.
struct FramingOption {
    const char* option;
    bool (*take)(std::string_view word, LineSettings& settings);
};

// Table and field are template arguments so that every instance has the same plain function type
// and fits in kFraming. An unknown word returns false and leaves the settings as they were.
template <const auto& Table, auto Field>
bool TakeWord(std::string_view word, LineSettings& settings)
{
    const std::optional<int> index = framing::IndexOfWord(Table, word);
    if (!index)
        return false;
    settings.*Field = framing::At(Table, *index)->value;
    return true;
}

const FramingOption kFraming[] = {
    {"--speed", &TakeWord<framing::kSpeeds, &LineSettings::speed>},
    {"--parity", &TakeWord<framing::kParities, &LineSettings::parity>},
    {"--stop", &TakeWord<framing::kStopBits, &LineSettings::stopBits>},
    {"--bits", &TakeWord<framing::kDataBits, &LineSettings::dataBits>},
    {"--echo", &TakeWord<framing::kEchoModes, &LineSettings::echo>},
};

}  // namespace

std::optional<PortOptions> PortOptions::From(const CommandLine& line, bool addressRequired, std::string& error)
{
    PortOptions port;
    port.trace = line.flags.count("--trace") != 0;
    if (!line.Has("--port")) {
        error = "--port DEV is required";
        return std::nullopt;
    }
    port.device = line.options.at("--port");
    if (line.Has("--address")) {
        // The range starts at 1, which leaves 0 free to mean that no address was given.
        const auto address = ParseNumber(line.options.at("--address"), 1, 255);
        if (!address) {
            error = "--address must be 1..255";
            return std::nullopt;
        }
        port.address = static_cast<std::int32_t>(*address);
    } else if (addressRequired) {
        error = "--address N is required";
        return std::nullopt;
    }
    // Checked in table order, not as typed: with both --bits and --speed wrong, the error names
    // --speed. Options not given keep the defaults of LineSettings.
    for (const FramingOption& f : kFraming) {
        if (!line.Has(f.option))
            continue;
        if (!f.take(line.options.at(f.option), port.settings)) {
            error = std::string("bad value for ") + f.option;
            return std::nullopt;
        }
    }
    return port;
}

void PortOptions::NoteSlowAdapter() const { cli::NoteSlowAdapter(device, std::cerr); }

void PortOptions::ApplyTo(Cglt30_loaderDoc& doc) const
{
    NoteSlowAdapter();
    doc.Link().UsePort(Line());
    // Without an address the document keeps the one it already has.
    if (address != 0)
        doc.commAddress = address;
}

#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document/Cglt30_loaderDoc.h"

// The words of one vmr24ctl command: "--name value" options, bare "--flag"s and positionals.
struct CommandLine {
    std::map<std::string, std::string> options;
    std::set<std::string> flags;
    std::vector<std::string> positionals;

    // Fills in the words after the command name. Unknown options are an error (text in `error`).
    static std::optional<CommandLine> Parse(const std::vector<std::string>& words,
                                            const std::set<std::string>& valueOptions,
                                            const std::set<std::string>& flagOptions, std::string& error);

    bool Has(const std::string& option) const { return options.count(option) != 0; }
};

// A whole number in decimal or with a 0x prefix, within [low, high]. It may carry
// a minus sign only where low is negative; no other sign is taken.
std::optional<std::int64_t> ParseNumber(const std::string& text, std::int64_t low, std::int64_t high);

// The line and meter a command talks to.
struct PortOptions {
    std::string device;
    std::int32_t address = 0;
    LineSettings settings;  // the loader's defaults: 9600 bit/s, no parity, 2 stop bits, 8 data bits
    bool trace = false;

    // The options every talking command accepts.
    static const std::set<std::string> kValueOptions;
    static std::optional<PortOptions> From(const CommandLine& line, bool addressRequired, std::string& error);

    // The device with its framing.
    LinePort Line() const { return {device, settings}; }
    // Tells stderr when the device's USB adapter is slow.
    void NoteSlowAdapter() const;
    // NoteSlowAdapter, and copies the line (and the address, if one was given) into the document.
    void ApplyTo(Cglt30_loaderDoc& doc) const;
};

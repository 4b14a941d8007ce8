#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

// A site file: the lines one monitor polls, in a small INI form.
//
//     # framing and interval before the first section hold for every line
//     interval = 60000
//     [line]
//     port = tcp:gw1.example:502
//     address = 1-8,12
//     name = feeder,pump,...
//     parity = even
//
// Blank lines and lines starting with # or ; are skipped; a value runs to the
// line's end, blanks around it dropped, and is not quoted.
class SiteFile {
public:
    struct Setting {
        std::string value;
        int lineNumber = 0;
    };
    // A section's keys, or the defaults before the first section.
    struct Section {
        int lineNumber = 0;
        std::map<std::string, Setting> settings;
    };

    Section defaults;
    std::vector<Section> lines;

    // Reads and checks the file's form; a failure leaves "PATH:LINE: why" in `error`.
    static std::optional<SiteFile> Load(const std::string& path, std::string& error);
    static std::optional<SiteFile> Parse(const std::string& text, const std::string& path, std::string& error);
};

/*
 * Reads a site file into default settings and a list of line sections, stopping at the first
 * error. Load fetches the whole text and hands it to Parse, which feeds it line by line to
 * TakeLine. Whether file.lines is still empty decides where a key goes and which keys are allowed.
 * Only the form is checked here; values stay as text, each with its line number.
 */
#include "cli/SiteFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "platform/FileSystem.h"

namespace {

// The keys allowed before the first [line]; port, address and name belong to a single line and are
// refused there.
const std::set<std::string> kFramingKeys{"speed", "parity", "stop", "bits", "echo", "interval"};
const std::set<std::string> kLineKeys{"port", "address", "name", "speed", "parity", "stop", "bits", "echo", "interval"};

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    // A non-blank character exists by now, so the last one is found too: "  a b\r" gives positions
    // 2 and 4, hence three characters, "a b". Dropping \r matters because the file is read as
    // binary.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Takes one line into `file`; the reason it cannot, or empty.
std::string TakeLine(const std::string& line, int lineNumber, SiteFile& file)
{
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == '#' || text[0] == ';')
        return {};
    if (text.front() == '[') {
        if (text != "[line]")
            return "unknown section " + text + "; a site file has [line] sections";
        file.lines.push_back({lineNumber, {}});
        return {};
    }
    // Split at the first equals sign, so a value may contain more of them.
    const auto equals = text.find('=');
    if (equals == std::string::npos)
        return "expected KEY = VALUE or [line]";
    const std::string key = Trimmed(text.substr(0, equals));
    const std::string value = Trimmed(text.substr(equals + 1));
    // Keys go to the section opened last; before any section they go to the defaults.
    SiteFile::Section& section = file.lines.empty() ? file.defaults : file.lines.back();
    const std::set<std::string>& keys = file.lines.empty() ? kFramingKeys : kLineKeys;
    if (!keys.count(key))
        return "unknown key \"" + key + "\"" + (file.lines.empty() && kLineKeys.count(key) ? " before the first [line]" : "");
    if (value.empty())
        return "\"" + key + "\" has no value";
    // emplace leaves an existing entry as it was, so the message can still name the line of the
    // first one.
    if (!section.settings.emplace(key, SiteFile::Setting{value, lineNumber}).second)
        return "\"" + key + "\" is given twice (first on line " + std::to_string(section.settings.at(key).lineNumber) +
            ")";
    return {};
}

}  // namespace

std::optional<SiteFile> SiteFile::Parse(const std::string& text, const std::string& path, std::string& error)
{
    // Windows editors start a UTF-8 file with a byte order mark; it is no part of the first key.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    SiteFile file;
    std::istringstream input(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
    int lineNumber = 0;
    for (std::string line; std::getline(input, line);) {
        // Blank and comment lines are counted as well, so the number matches what an editor shows.
        error = TakeLine(line, ++lineNumber, file);
        if (!error.empty()) {
            error = path + ":" + std::to_string(lineNumber) + ": " + error;
            return std::nullopt;
        }
    }
    // Defaults alone are an error, as they name no line to poll.
    if (file.lines.empty()) {
        error = path + ": no [line] section";
        return std::nullopt;
    }
    return file;
}

std::optional<SiteFile> SiteFile::Load(const std::string& path, std::string& error)
{
    errno = 0;
    std::ifstream stream(files::PathFromUtf8(path), std::ios::binary);
    std::ostringstream text;
    if (stream.is_open())
        text << stream.rdbuf();
    // An empty file is no read error: it goes on to Parse, which refuses it for having no section.
    if (!stream.is_open() || stream.bad()) {
        error = path + ": " + std::strerror(errno == 0 ? EIO : errno);
        return std::nullopt;
    }
    return Parse(text.str(), path, error);
}

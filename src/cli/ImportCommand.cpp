// import: a settings file from the JSON that `show --json` writes, after a person or a tool has edited it.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/JsonValue.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"
#include "document/ParameterList.h"
#include "platform/FileSystem.h"

namespace cli {

namespace {

// A settings JSON is a few kB; a text past this is refused unparsed, since a
// parsed value takes many times its text's size.
constexpr std::size_t kMaxTextBytes = 1 << 20;

// At most one byte more than kMaxTextBytes of the stream, so that a larger text shows.
std::string ReadBounded(std::istream& in)
{
    std::string text(kMaxTextBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The whole text of the file, or of stdin for "-".
std::optional<std::string> ReadText(const std::string& path, std::string& error)
{
    const bool fromStdin = path == "-";
    const std::string source = fromStdin ? "stdin" : path;
    errno = 0;
    std::ifstream file;
    if (!fromStdin)
        file.open(files::PathFromUtf8(path), std::ios::binary);
    std::istream& in = fromStdin ? std::cin : file;
    const std::string text = in ? ReadBounded(in) : std::string();
    if (in.bad() || (!in && !in.eof())) {  // not opened, or a read failed
        error = source + ": " + std::strerror(errno == 0 ? EIO : errno);
        return std::nullopt;
    }
    if (text.size() > kMaxTextBytes) {
        error = source + ": larger than 1 MB, which no settings JSON is";
        return std::nullopt;
    }
    return text;
}

// Takes each setting's raw value; "value" and "text" only show it. Every setting
// a file keeps must be there, and nothing else: a name typed wrong would otherwise be lost.
bool TakeParameters(const JsonValue& parameters, Cglt30_loaderDoc& doc, std::string& error)
{
    // Unknown names are looked for first, before any value goes into the document; the second loop
    // then finds the settings that are absent.
    for (const auto& [name, member] : parameters.members) {
        const auto& all = ParameterList::All();
        if (std::none_of(all.begin(), all.end(), [&name](const Parameter& p) { return p.name == name; })) {
            error = "parameters: no setting is named " + name;
            return false;
        }
    }
    for (const Parameter& parameter : ParameterList::All()) {
        if (!parameter.inSettingsFile)
            continue;  // a file does not keep it, whatever the JSON says
        // Each step passes an absence on, so a missing setting, a missing "raw" and a raw value
        // such as 1.5 or "12" in quotes all end in the same message.
        const JsonValue* member = parameters.Member(parameter.name);
        const JsonValue* raw = member ? member->Member("raw") : nullptr;
        const std::optional<std::int32_t> value = raw ? raw->Integer() : std::nullopt;
        if (!value) {
            error = "parameters: " + parameter.name + " needs {\"raw\": a whole 32-bit number}";
            return false;
        }
        // Stored without a look at its range; RefuseOutOfRange checks that once the document is
        // filled. After a failure the document stays partly filled, and Import drops it.
        parameter.value(doc) = *value;
    }
    return true;
}

bool TakeDocument(const JsonValue& root, Cglt30_loaderDoc& doc, std::string& error)
{
    // Member finds nothing in a value that is no object, so an array at the top gets the same
    // message.
    const JsonValue* name = root.Member("deviceName");
    const JsonValue* parameters = root.Member("parameters");
    if (!name || name->kind != JsonValue::Kind::String || !parameters ||
        parameters->kind != JsonValue::Kind::Object) {
        error = "the JSON needs \"deviceName\" (a string) and \"parameters\" (an object), as show --json writes";
        return false;
    }
    doc.deviceName = name->text;
    return TakeParameters(*parameters, doc, error);
}

// Import tests the result as a condition, so kSuccess has to be zero for an accepted document to
// go on.
int RefuseOutOfRange(Cglt30_loaderDoc& doc, std::ostream& err)
{
    const std::vector<FieldOutOfRange> fields = ParameterList::OutOfRange(doc);
    for (const FieldOutOfRange& field : fields)
        err << "vmr24ctl: import refused: " << field.name << " = " << field.value << ", allowed " << field.allowed
            << "\n";
    return fields.empty() ? kSuccess : kUsage;
}

}  // namespace

// The target file is written only after reading, parsing and the range check have passed, so a
// refused import does not touch it.
int Import(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto line = CommandLine::Parse(words, {"-o"}, {}, error);
    if (!line || line->positionals.size() != 1 || !line->Has("-o"))
        return UsageError("import", line ? "import takes one JSON file (- for stdin) and -o FILE.lod" : error, err);
    const std::string& source = line->positionals.front();
    const std::optional<std::string> text = ReadText(source, error);
    // A failed read skips the parser and keeps its message in error, so that one branch below
    // handles both.
    const std::optional<JsonValue> root = text ? JsonValue::Parse(*text, error) : std::nullopt;
    Cglt30_loaderDoc doc;
    if (!root || !TakeDocument(*root, doc, error)) {
        // ReadText names its source itself, so the source is put in front only for errors found in
        // text that was read.
        err << "vmr24ctl: " << (text ? source + ": " : "") << error << "\n";
        return kFailure;
    }
    if (const int refused = RefuseOutOfRange(doc, err))
        return refused;
    const std::string& path = line->options.at("-o");
    if (!SaveDocumentFile(doc, path, error)) {
        err << error << "\n";
        return kFailure;
    }
    out << path << "\n";
    return kSuccess;
}

}  // namespace cli

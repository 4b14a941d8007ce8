#include "cli/ShowCommand.h"

#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"
#include "document/ParameterList.h"
#include "document/SettingTexts.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

std::string Escaped(unsigned codePoint)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", codePoint);
    return escape;
}

// The name comes from a file: control characters, C0 and C1 alike, are escaped
// so they cannot reach a terminal. The same quoting serves JSON. The text is
// UTF-8, where U+0080..U+009F are the two bytes C2 80..C2 9F.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        const unsigned next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            quoted += Escaped(byte);
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            quoted += Escaped(next);
            ++i;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

void PrintText(Cglt30_loaderDoc& doc, std::ostream& out)
{
    out << "deviceName = " << Quoted(doc.deviceName) << '\n';
    for (const Parameter& parameter : ParameterList::All())
        out << parameter.name << " = " << ShownValue(doc, parameter) << '\n';
}

void PrintJson(Cglt30_loaderDoc& doc, std::ostream& out)
{
    out << "{\"deviceName\": " << Quoted(doc.deviceName) << ", \"parameters\": {";
    const char* separator = "";
    for (const Parameter& parameter : ParameterList::All()) {
        out << separator << "\n  " << Quoted(parameter.name) << ": ";
        separator = ",";
        // A file holds no moving average: the file does not know it.
        if (!parameter.KnownIn(doc)) {
            out << "null";
            continue;
        }
        const std::int32_t raw = parameter.value(doc);
        out << "{\"raw\": " << raw;
        if (const auto scaled = ScaledText(doc, parameter, raw))
            out << ", \"value\": " << *scaled;
        if (const auto shown = DisplayText(doc, parameter))
            out << ", \"text\": " << Quoted(*shown);
        out << '}';
    }
    out << "\n}}\n";
}

}  // namespace

int RunShow(const std::string& lodPath, bool json, std::ostream& out, std::ostream& err)
{
    Cglt30_loaderDoc doc;
    std::string error;
    if (!LoadDocumentFile(doc, lodPath, error)) {
        err << error << '\n';
        return 1;
    }
    if (json)
        PrintJson(doc, out);
    else
        PrintText(doc, out);
    return 0;
}

#include "cli/ShowCommand.h"

#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"
#include "document/ParameterList.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr const char* kNotKnown = "not known (settings files do not hold it)";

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


std::optional<std::string> ScaledText(const Cglt30_loaderDoc& doc, const Parameter& parameter, std::int32_t raw)
{
    const std::optional<std::int16_t> decimals = parameter.DecimalsIn(doc);
    if (!decimals)
        return std::nullopt;
    return doc.ValueText(raw, *decimals);
}

// The two numbers a packed value holds, high byte and low byte, each of two digits at least.
std::string TwoNumbers(std::int32_t raw, char separator)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d%c%02d", raw >> 8, separator, raw & 0xFF);
    return text;
}

std::optional<std::string> OptionText(OptionList options, std::int32_t raw)
{
    for (const SettingOption& option : options)
        if (option.value == raw)
            return OptionName(option);
    return "not in the list";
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

std::string OptionName(const SettingOption& option)
{
    const std::string text = option.text;
    const std::size_t first = text.find_first_not_of(' ');
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<std::string> DisplayText(Cglt30_loaderDoc& doc, const Parameter& parameter)
{
    const std::int32_t raw = parameter.value(doc);
    if (!parameter.options.empty())
        return OptionText(parameter.options, raw);
    switch (parameter.packing) {
    case Packing::MonthDay: return TwoNumbers(raw, '-');
    case Packing::HourMinute: return TwoNumbers(raw, ':');
    case Packing::None: break;
    }
    const auto scaled = ScaledText(doc, parameter, raw);
    if (!scaled)
        return std::nullopt;
    const std::string unit = parameter.UnitIn(doc);
    return unit.empty() ? *scaled : *scaled + " " + unit;
}

std::string ShownValue(Cglt30_loaderDoc& doc, const Parameter& parameter)
{
    if (!parameter.KnownIn(doc))
        return kNotKnown;
    const auto shown = DisplayText(doc, parameter);
    return std::to_string(parameter.value(doc)) + (shown ? " (" + *shown + ")" : "");
}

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

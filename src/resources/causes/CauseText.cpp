#include "resources/causes/CauseText.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "resources/causes/CauseTexts.h"

namespace {

std::string Hex4(std::uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

// The fields a template may name; a text field may be empty, a number always has its digits.
struct Field {
    std::string_view name;
    std::string (*text)(const Cause&);
};

const Field kFields[] = {
    {"device", [](const Cause& c) { return c.device; }},
    {"system", [](const Cause& c) { return c.system; }},
    {"path", [](const Cause& c) { return c.path; }},
    {"process", [](const Cause& c) { return c.process; }},
    {"group", [](const Cause& c) { return c.group; }},
    {"meter", [](const Cause& c) { return std::to_string(c.meter); }},
    {"register", [](const Cause& c) { return Hex4(c.reg); }},
    {"code", [](const Cause& c) { return std::to_string(c.code); }},
    {"pid", [](const Cause& c) { return std::to_string(c.pid); }},
    {"speed", [](const Cause& c) { return std::to_string(c.speed); }},
    {"late", [](const Cause& c) { return std::to_string(c.lateMs); }},
    {"allowed", [](const Cause& c) { return std::to_string(c.allowedMs); }},
};

// Fills in the fields of a template without optional parts; false when one of them is empty.
// A name that is no field stays as it stands, so that it shows.
bool Fill(std::string_view text, const Cause& cause, std::string& out)
{
    bool complete = true;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, open - at);
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const auto field = std::ranges::find(kFields, name, &Field::name);
        const std::string value = field != std::end(kFields) ? field->text(cause) : "{" + std::string(name) + "}";
        complete = complete && !value.empty();
        out += value;
        at = close + 1;
    }
    return complete;
}

}  // namespace

std::string CauseText(const Cause& cause, Language language)
{
    const std::string_view text = CauseTemplate(cause.key, language);
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('[', at);
        const std::size_t close = open == std::string_view::npos ? open : text.find(']', open);
        if (close == std::string_view::npos) {
            Fill(text.substr(at), cause, out);
            break;
        }
        Fill(text.substr(at, open - at), cause, out);
        // An optional part goes in whole or not at all.
        std::string part;
        if (Fill(text.substr(open + 1, close - open - 1), cause, part))
            out += part;
        at = close + 1;
    }
    return out;
}

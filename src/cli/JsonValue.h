#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

// A JSON value as read from a text (RFC 8259): what `show --json` writes and
// `import` reads back, also after a person or a tool has edited it. Numbers
// keep their text, so that an integer is taken exactly.
struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;  // a number's text, or a string's content (UTF-8)
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;  // in the text's order

    // The member of that name, or nothing (also when this is no object).
    const JsonValue* Member(const std::string& name) const;
    // A number that is a whole 32-bit value.
    std::optional<std::int32_t> Integer() const;

    // The value of the whole text; nothing and, in `error`, where and why the text is not JSON.
    static std::optional<JsonValue> Parse(std::string_view text, std::string& error);
};

}  // namespace cli

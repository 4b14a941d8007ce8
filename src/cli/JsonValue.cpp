/*
 * Parses a JSON text into a tree of JsonValue and looks up members and whole numbers in it.
 * JsonReader is a recursive descent parser: Value picks a reader by the next character, and Array
 * and Object call Value again one level deeper. All of them advance one shared position. The first
 * problem stops the parse, travels up as an empty optional, and Document turns it into a message
 * with the byte where reading stopped. Numbers stay as text until Integer is asked for one.
 */
#include "cli/JsonValue.h"

#include <charconv>
#include <cstdint>
#include <unordered_set>

namespace cli {

namespace {

// Deeper nesting than anything show writes is refused rather than followed down the stack.
constexpr int kDeepest = 64;

// Reads one text once. The position at_ never passes the end of text_, which the substr calls rely
// on, as substr throws beyond it.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    std::optional<JsonValue> Document(std::string& error)
    {
        std::optional<JsonValue> value = Value(0);
        SkipBlanks();
        // Blanks may follow the value, but nothing else: "{} x" stops at offset 3 and is reported
        // as byte 4.
        if (value && at_ != text_.size())
            Fail("text after the value");
        if (!problem_.empty()) {
            error = "byte " + std::to_string(at_ + 1) + ": " + problem_;
            return std::nullopt;
        }
        return value;
    }

private:
    // The nullopt_t result converts to whichever optional the caller returns. Every empty optional
    // in this class starts here, so a failed parse always has a message.
    std::nullopt_t Fail(const std::string& problem)
    {
        if (problem_.empty())
            problem_ = problem;
        return std::nullopt;
    }

    void SkipBlanks()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' ||
                                      text_[at_] == '\r'))
            ++at_;
    }

    // Blanks before c are consumed even when c is not there, so a caller can try one character
    // after another.
    bool Take(char c)
    {
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // Skips no blanks and does not look at what follows the word: "nullx" yields null here, and
    // the caller then stumbles over the x.
    bool TakeWord(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    std::optional<JsonValue> Value(int depth)
    {
        // The outermost value has depth 0, so 65 arrays can nest if the innermost is empty; a
        // value inside that one has depth 65 and is refused.
        if (depth > kDeepest)
            return Fail("nested too deeply");
        SkipBlanks();
        if (at_ >= text_.size())
            return Fail("a value is missing");
        JsonValue value;
        switch (text_[at_]) {
        case '{': return Object(depth);
        case '[': return Array(depth);
        case '"': {
            value.kind = JsonValue::Kind::String;
            auto content = String();
            if (!content)
                return std::nullopt;
            value.text = std::move(*content);
            return value;
        }
        default: break;
        }
        if (TakeWord("null"))
            return value;
        if (TakeWord("true") || TakeWord("false")) {
            value.kind = JsonValue::Kind::Boolean;
            // The word just taken ends at at_, so the text up to there tells which of the two it
            // was.
            value.boolean = text_.substr(0, at_).ends_with("true");
            return value;
        }
        // Anything not recognised so far ends up here too, and Number refuses it as "not a value".
        return Number();
    }

    std::optional<JsonValue> Number()
    {
        const std::size_t start = at_;
        const auto digits = [this] {
            const std::size_t first = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                ++at_;
            return at_ > first;
        };
        if (at_ < text_.size() && text_[at_] == '-')
            ++at_;
        const bool leadingZero = at_ < text_.size() && text_[at_] == '0';
        // A leading zero must be the only digit of the whole part, with one more character allowed
        // for a minus: "0" and "-0" pass, "01" and "-01" do not.
        if (!digits() || (leadingZero && at_ - start > 1u + (text_[start] == '-')))
            return Fail("not a value");
        // The comma steps over the point before digits looks for what must follow it, so "1."
        // fails.
        if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits()))
            return Fail("a number without digits after its point");
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
                ++at_;
            if (!digits())
                return Fail("a number without digits in its exponent");
        }
        JsonValue value;
        value.kind = JsonValue::Kind::Number;
        value.text = std::string(text_.substr(start, at_ - start));
        return value;
    }

    std::optional<unsigned> Hex4()
    {
        unsigned code = 0;
        // The length is checked first to keep from_chars inside the text. It stops at the first
        // character that is no hex digit, so only four digits bring its pointer to the end.
        if (at_ + 4 > text_.size() ||
            std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16).ptr != text_.data() + at_ + 4)
            return Fail("\\u without four hex digits");
        at_ += 4;
        return code;
    }

    // Expects a code point as Escaped returns it: no surrogate, at most 0x10FFFF. For example,
    // 0xE9 becomes the bytes C3 A9.
    static void AppendUtf8(std::string& out, unsigned code)
    {
        const auto byte = [&out](unsigned b) { out += static_cast<char>(b); };
        if (code < 0x80) {
            byte(code);
        } else if (code < 0x800) {
            byte(0xC0 | (code >> 6));
            byte(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            byte(0xE0 | (code >> 12));
            byte(0x80 | ((code >> 6) & 0x3F));
            byte(0x80 | (code & 0x3F));
        } else {
            byte(0xF0 | (code >> 18));
            byte(0x80 | ((code >> 12) & 0x3F));
            byte(0x80 | ((code >> 6) & 0x3F));
            byte(0x80 | (code & 0x3F));
        }
    }

    // A \u escape, with the second half of a surrogate pair where one is due.
    std::optional<unsigned> Escaped()
    {
        const auto code = Hex4();
        if (!code || *code < 0xD800 || *code > 0xDFFF)
            return code;
        // A pair must begin with its high half, and the low half's escape must follow directly.
        if (*code > 0xDBFF || !TakeWord("\\u"))
            return Fail("a lone surrogate");
        const auto low = Hex4();
        if (!low || *low < 0xDC00 || *low > 0xDFFF)
            return Fail("a lone surrogate");
        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        return 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
    }

    // Call with at_ on the opening quote. Bytes from 0x20 up are copied as they are, so UTF-8
    // passes through unchecked.
    std::optional<std::string> String()
    {
        ++at_;  // the opening quote
        std::string content;
        while (at_ < text_.size() && text_[at_] != '"') {
            const char c = text_[at_++];
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("a control character in a string");
            if (c != '\\') {
                content += c;
                continue;
            }
            // A backslash at the very end leaves the loop and is reported below as a missing
            // closing quote.
            if (at_ >= text_.size())
                break;
            const char kind = text_[at_++];
            static constexpr std::string_view kPlain = "\"\\/bfnrt";
            static constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
            // Both strings keep the same order, as the index found in one is used in the other: n
            // is at 5, and so is the line feed.
            if (const std::size_t i = kPlain.find(kind); i != std::string_view::npos) {
                content += kMeant[i];
            } else if (kind == 'u') {
                const auto code = Escaped();
                if (!code)
                    return std::nullopt;
                AppendUtf8(content, *code);
            } else {
                return Fail("an unknown escape");
            }
        }
        if (at_ >= text_.size())
            return Fail("a string without its closing quote");
        ++at_;
        return content;
    }

    std::optional<JsonValue> Array(int depth)
    {
        ++at_;
        JsonValue array;
        array.kind = JsonValue::Kind::Array;
        if (Take(']'))
            return array;
        // A comma demands another value, so "[1,]" fails at the bracket.
        do {
            auto item = Value(depth + 1);
            if (!item)
                return std::nullopt;
            array.items.push_back(std::move(*item));
        } while (Take(','));
        if (!Take(']'))
            return Fail("an array without its closing ]");
        return array;
    }

    std::optional<JsonValue> Object(int depth)
    {
        ++at_;
        JsonValue object;
        object.kind = JsonValue::Kind::Object;
        if (Take('}'))
            return object;
        std::unordered_set<std::string> names;  // a search of the members would be quadratic
        do {
            SkipBlanks();
            if (at_ >= text_.size() || text_[at_] != '"')
                return Fail("a member without a quoted name");
            auto name = String();
            if (!name)
                return std::nullopt;
            if (!names.insert(*name).second)
                return Fail("the member \"" + *name + "\" twice");
            if (!Take(':'))
                return Fail("a member name without its colon");
            auto value = Value(depth + 1);
            if (!value)
                return std::nullopt;
            object.members.emplace_back(std::move(*name), std::move(*value));
        } while (Take(','));
        if (!Take('}'))
            return Fail("an object without its closing }");
        return object;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string problem_;
};

}  // namespace

// The pointer refers into this value and lasts only as long as its members stay unchanged. A
// parsed value that is no object has no members and gives nullptr, so lookups can be chained
// without checking the kind.
const JsonValue* JsonValue::Member(const std::string& name) const
{
    for (const auto& [key, value] : members)
        if (key == name)
            return &value;
    return nullptr;
}

std::optional<std::int32_t> JsonValue::Integer() const
{
    std::int32_t value = 0;
    if (kind != Kind::Number)
        return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "1.0" and "1e3" stop early and are refused, though their
    // values are whole. 2147483648 fails as out of range.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Writes error only when the parse fails.
std::optional<JsonValue> JsonValue::Parse(std::string_view text, std::string& error)
{
    return JsonReader(text).Document(error);
}

}  // namespace cli

/*
 * Turns descriptions, input texts and numbers into names made of letters, digits and '_'. CaseName
 * shortens, folding whatever else it meets into single underscores, while SpelledName keeps every
 * character by giving it a word or a code point. The number functions replace signs and points by
 * words.
 */
#include "CaseName.h"

#include <charconv>
#include <cstdio>
#include <map>

namespace {

// Plain ASCII ranges: the result does not depend on the locale, and the bytes of a multi-byte
// character, negative where char is signed, are refused.
bool IsNameCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string CharacterName(char c)
{
    static const std::map<char, const char*> kNames{
        {' ', "space"},     {'-', "dash"},        {',', "comma"},      {'.', "dot"},  {':', "colon"},
        {';', "semicolon"}, {'/', "slash"},       {'\\', "backslash"}, {'[', "open"}, {']', "close"},
        {'%', "percent"},   {'+', "plus"},        {'_', "underscore"}, {'*', "star"}, {'?', "question"},
        {'"', "quote"},     {'<', "less"},        {'>', "greater"},    {'|', "bar"},  {'\t', "tab"},
        {'\n', "newline"},  {'=', "equals"},      {'@', "at"},         {'#', "hash"}, {'(', "paren"},
        {')', "unparen"},   {'\'', "apostrophe"}, {'!', "bang"},       {'&', "and"},  {'$', "dollar"},
    };
    const auto it = kNames.find(c);
    if (it != kNames.end())
        return it->second;
    char hex[8];
    // The cast keeps a negative char from being widened to eight hex digits. A character missing
    // from the table, such as '~', becomes x7E.
    std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(c));
    return hex;
}

// Joins the parts with '_', the way every name here is put together.
void Append(std::string& name, const std::string& part)
{
    if (!name.empty())
        name += '_';
    name += part;
}

// The code point of the UTF-8 sequence at `at`, which it steps past.
char32_t NextCodePoint(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at++]);
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. 電 is E9 9B
    // BB: two follow, E9 & 0x0F is 9, then 9 << 6 | 0x1B is 0x25B, and 0x25B << 6 | 0x3B is
    // 0x96FB. A sequence cut off by the end of the text stops there.
    const int trailing = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t point = trailing == 0 ? lead : static_cast<char32_t>(lead & (0x3F >> trailing));
    for (int i = 0; i < trailing && at < text.size(); ++i)
        point = (point << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return point;
}

}  // namespace

std::string CaseName(std::string_view description)
{
    std::string name;
    bool gap = false;
    for (const char c : description) {
        if (!IsNameCharacter(c)) {
            gap = true;
            continue;
        }
        // The underscore is written only when a further letter or digit arrives, so runs at either
        // end vanish: "(a, b)" gives a_b.
        if (gap && !name.empty())
            name += '_';
        gap = false;
        name += c;
    }
    // Also reached by a description without any letter or digit, such as "--".
    return name.empty() ? "empty" : name;
}

std::string SpelledName(std::string_view text)
{
    std::string name;
    std::string word;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (IsNameCharacter(c)) {
            word += c;
            ++at;
            continue;
        }
        // Letters and digits gather in a word until another character ends it: "10%" gives
        // 10_percent.
        if (!word.empty())
            Append(name, word);
        word.clear();
        if (static_cast<unsigned char>(c) < 0x80) {
            Append(name, CharacterName(c));
            ++at;
        } else {
            char point[16];
            std::snprintf(point, sizeof point, "U%04X", static_cast<unsigned>(NextCodePoint(text, at)));
            Append(name, point);
        }
    }
    if (!word.empty())
        Append(name, word);
    return name.empty() ? "empty" : name;
}

std::string IntegerName(std::int64_t number)
{
    return number < 0 ? "minus_" + std::to_string(-number) : std::to_string(number);
}

std::string DecimalName(float number)
{
    char text[32];
    // to_chars writes the shortest text that reads back as the same float, with a '.' in any
    // locale. It adds no terminating null, so the loop must stop at end.
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    std::string name;
    for (const char* c = text; c != end; ++c) {
        if (*c == '-')
            name += "minus_";
        else if (*c == '.')
            name += "_point_";
        else if (*c == '+')
            continue;
        else
            name += *c;
    }
    return name;
}

/*
 * Wraps ConvertText, which takes the target encoding before the source, and passes its empty
 * result on when a conversion fails.
 */
#include "document/ShiftJis.h"

#include "platform/TextConversion.h"

std::optional<std::string> Cp932ToUtf8(std::string_view cp932)
{
    return ConvertText(TextEncoding::Utf8, TextEncoding::Cp932, cp932);
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8)
{
    return ConvertText(TextEncoding::Cp932, TextEncoding::Utf8, utf8);
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16)
{
    std::string bytes;
    bytes.reserve(utf16.size() * 2);
    // The low byte goes first whatever the byte order of the machine: 0x3042 becomes 0x42, 0x30.
    for (char16_t unit : utf16) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return ConvertText(TextEncoding::Utf8, TextEncoding::Utf16Le, bytes);
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8)
{
    const std::optional<std::string> bytes = ConvertText(TextEncoding::Utf16Le, TextEncoding::Utf8, utf8);
    if (!bytes)
        return std::nullopt;
    std::u16string units;
    units.reserve(bytes->size() / 2);
    // Joins byte pairs, low byte first; an odd last byte would be ignored. The unsigned casts keep
    // a byte from 0x80 up from spreading its sign into the other half.
    for (std::size_t i = 0; i + 1 < bytes->size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>((*bytes)[i]) |
                                              static_cast<unsigned char>((*bytes)[i + 1]) << 8));
    return units;
}

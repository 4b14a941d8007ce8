/*
 * Implements the conversions with the Windows code page functions. ConvertText chains two halves:
 * ToWide turns the input into UTF-16 units, and FromWide turns those into the target encoding,
 * reached only if the first half succeeded. WideFromUtf8 and Utf8FromWide each use a single half
 * and turn its failure into an empty string.
 */
#include "platform/TextConversion.h"
#include "platform/WideText.h"

#include <climits>
#include <windows.h>

// Windows converts between code pages through UTF-16, so every conversion
// goes through it. The flags make each step fail instead of substituting.
namespace {

constexpr UINT kCp932 = 932;

std::optional<std::wstring> ToWide(TextEncoding from, std::string_view input)
{
    if (from == TextEncoding::Utf16Le) {
        if (input.size() % 2 != 0)
            return std::nullopt;
        std::wstring units(input.size() / 2, L'\0');
        // The low byte comes first: 0x42 0x30 becomes 0x3042. The casts to unsigned char keep
        // bytes from 0x80 up from being sign-extended over the other half.
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<wchar_t>(static_cast<unsigned char>(input[2 * i]) |
                                            static_cast<unsigned char>(input[2 * i + 1]) << 8);
        return units;
    }
    // MultiByteToWideChar rejects a length of zero, so empty text has to succeed here or it would
    // count as a failure.
    if (input.empty())
        return std::wstring();
    // The API takes lengths as int; a larger size would be cut by the cast below.
    if (input.size() > INT_MAX)
        return std::nullopt;
    const UINT codePage = from == TextEncoding::Cp932 ? kCp932 : CP_UTF8;
    const int size = static_cast<int>(input.size());
    // With no output buffer the call only returns the length needed; the second call fills a
    // string of exactly that size.
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, input.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, input.data(), size, wide.data(), length) != length)
        return std::nullopt;
    return wide;
}

std::optional<std::string> FromWide(TextEncoding to, std::wstring_view wide)
{
    if (to == TextEncoding::Utf16Le) {
        std::string bytes;
        bytes.reserve(wide.size() * 2);
        for (wchar_t unit : wide) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
        }
        return bytes;
    }
    if (wide.empty())
        return std::string();
    if (wide.size() > INT_MAX)
        return std::nullopt;
    const bool toCp932 = to == TextEncoding::Cp932;
    const UINT codePage = toCp932 ? kCp932 : CP_UTF8;
    // CP932 takes no WC_ERR_INVALID_CHARS; an unmappable character shows as the default one instead.
    const DWORD flags = toCp932 ? WC_NO_BEST_FIT_CHARS : WC_ERR_INVALID_CHARS;
    BOOL usedDefault = FALSE;
    // For UTF-8 this pointer must be null, or WideCharToMultiByte fails with an invalid parameter.
    BOOL* usedDefaultOut = toCp932 ? &usedDefault : nullptr;
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefaultOut);
    // For CP932 the length is positive even when a character was replaced, so only usedDefault
    // reveals the loss.
    if (length <= 0 || usedDefault)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr, usedDefaultOut) !=
            length ||
        usedDefault)
        return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::string> ConvertText(TextEncoding to, TextEncoding from, std::string_view input)
{
    const std::optional<std::wstring> wide = ToWide(from, input);
    if (!wide)
        return std::nullopt;
    return FromWide(to, *wide);
}

std::wstring WideFromUtf8(std::string_view utf8) { return ToWide(TextEncoding::Utf8, utf8).value_or(std::wstring()); }

std::string Utf8FromWide(std::wstring_view wide) { return FromWide(TextEncoding::Utf8, wide).value_or(std::string()); }

#pragma once
#include <optional>
#include <string>
#include <string_view>

// Conversions at the edge of the program: inside it, text is UTF-8; files and
// CSV carry CP932 (the Windows variant of Shift_JIS). Each returns nothing when
// the input does not convert completely, so no text is silently mangled.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
std::optional<std::string> Utf8ToCp932(std::string_view utf8);
std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16);
// UTF-16 units in file order (little-endian), as the settings file stores a name.
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

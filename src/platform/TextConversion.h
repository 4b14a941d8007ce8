#pragma once
#include <optional>
#include <string>
#include <string_view>

// The encodings that cross the program's edge. UTF-16 travels as bytes in
// file order (little-endian).
enum class TextEncoding { Utf8, Cp932, Utf16Le };

// Converts all of the input or nothing: an invalid or unmappable sequence
// fails, so no text is silently mangled. One implementation per platform.
std::optional<std::string> ConvertText(TextEncoding to, TextEncoding from, std::string_view input);

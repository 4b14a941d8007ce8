#pragma once
#include <string>
#include <string_view>

// UTF-8 to and from the UTF-16 of the Windows API (Windows only). Text that
// does not convert gives an empty result, which no system call accepts.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

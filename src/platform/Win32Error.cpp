/*
 * Fetches the system message for an error code, trims its end and converts it to UTF-8.
 */
#include "platform/Win32Error.h"

#include <windows.h>

#include "platform/WideText.h"

std::string Win32ErrorText(unsigned long code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When no message is found, text stays null and length is 0, which leads to the numeric
    // fallback below.
    std::wstring wide(text ? text : L"", length);
    LocalFree(text);
    while (!wide.empty() &&
           (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.'))
        wide.pop_back();
    const std::string utf8 = Utf8FromWide(wide);
    return utf8.empty() ? "error " + std::to_string(code) : utf8;
}

/*
 * Swaps each unfit byte for one underscore, so the length never changes and an empty name stays
 * empty.
 */
#include "document/SafeFileName.h"

std::string SafeFileName(std::string_view name)
{
    static constexpr std::string_view kRejected = "/\\:*?\"<>|";
    std::string safe;
    safe.reserve(name.size());
    for (const char c : name) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters.
        const auto byte = static_cast<unsigned char>(c);
        safe += (byte < 0x20 || byte == 0x7F || kRejected.find(c) != std::string_view::npos) ? '_' : c;
    }
    // "." and ".." name folders, not files.
    if (safe.find_first_not_of('.') == std::string::npos)
        safe.replace(0, safe.size(), safe.size(), '_');
    return safe;
}

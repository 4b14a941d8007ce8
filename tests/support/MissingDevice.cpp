/*
 * Asks the running system for its error wording instead of storing it, so the expected text fits
 * either platform.
 */
#include "MissingDevice.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/Win32Error.h"
#else
#include <cerrno>
#include <cstring>
#endif

std::string MissingDeviceFailure()
{
#ifdef _WIN32
    const std::string words = Win32ErrorText(ERROR_PATH_NOT_FOUND);
#else
    const std::string words = std::strerror(ENOENT);
#endif
    return std::string(kMissingDevice) + ": " + words;
}

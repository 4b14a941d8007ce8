#include "serial/device/LineDevice.h"

#include <algorithm>
#include <cctype>

// A COM port tells nothing before it is opened.
std::string LocalDeviceFault(const std::string&) { return {}; }

// COM5 and com5 are one port.
std::string LocalDeviceIdentity(const std::string& path)
{
    std::string name = path;
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

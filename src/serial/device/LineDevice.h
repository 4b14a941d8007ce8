#pragma once
#include <string>

// What a line's device text tells before the device is opened, so that a
// monitor can refuse at its start what could never be a line, instead of
// trying it again for ever.

// Why the text can never name a line: a malformed gateway address, a file that
// is not a character device, a character device that sysfs shows is no
// terminal. Empty when it may be one: a device missing now may be plugged in
// later, one refused now may be freed.
std::string NeverALine(const std::string& deviceText);

// One text for every name of one device: a link and the device it points to
// (by the device number), a gateway's host name in any case.
std::string DeviceIdentity(const std::string& deviceText);

// Each of them for a device of the system (LineDevicePosix.cpp, LineDeviceWin32.cpp).
std::string LocalDeviceFault(const std::string& path);
std::string LocalDeviceIdentity(const std::string& path);

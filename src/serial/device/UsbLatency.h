#pragma once
#include <optional>
#include <string>

// A USB serial adapter holds what it receives until its latency timer runs out
// before handing it on (16 ms by default on FTDI chips), so every exchange
// waits that long for its reply. Drivers that have such a timer show it in
// sysfs as the port's "latency_timer".

// The latency timer in ms of the adapter behind the device (links followed),
// read from the system's sysfs: $VMR24_SYSFS_ROOT when set, else /sys.
// Nothing when the device is no such adapter or sysfs does not say.
std::optional<int> UsbLatencyTimer(const std::string& devicePath);

#ifndef _WIN32
// The same, from the sysfs mounted at sysfsRoot.
std::optional<int> UsbLatencyTimer(const std::string& devicePath, const std::string& sysfsRoot);
#endif

/*
 * Finds the adapter's timer by the device number that stat reports, and reads it afresh on each
 * call.
 */
#include "serial/device/UsbLatency.h"

#include <sys/stat.h>

#include <fstream>

#include "serial/device/CharDeviceSysfs.h"

std::optional<int> UsbLatencyTimer(const std::string& devicePath, const std::string& sysfsRoot)
{
    struct stat device {};
    if (::stat(devicePath.c_str(), &device) != 0 || !S_ISCHR(device.st_mode))
        return std::nullopt;
    std::ifstream file(CharDeviceFolder(device.st_rdev, sysfsRoot) + "/device/latency_timer");
    int milliseconds = -1;
    // A missing file, non-numeric text or a negative value counts as no timer; zero is passed on.
    if (!(file >> milliseconds) || milliseconds < 0)
        return std::nullopt;
    return milliseconds;
}

std::optional<int> UsbLatencyTimer(const std::string& devicePath)
{
    return UsbLatencyTimer(devicePath, SystemSysfsRoot());
}

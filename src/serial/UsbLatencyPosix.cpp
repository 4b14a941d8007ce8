#include "serial/UsbLatency.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <fstream>

namespace {

// The sysfs folder of a character device is named by its device number, so
// every name of the device (a /dev/serial/by-id link, a renamed node) finds it.
std::string LatencyFile(const struct stat& device, const std::string& sysfsRoot)
{
    return sysfsRoot + "/dev/char/" + std::to_string(major(device.st_rdev)) + ":" +
        std::to_string(minor(device.st_rdev)) + "/device/latency_timer";
}

}  // namespace

std::optional<int> UsbLatencyTimer(const std::string& devicePath, const std::string& sysfsRoot)
{
    struct stat device {};
    if (::stat(devicePath.c_str(), &device) != 0 || !S_ISCHR(device.st_mode))
        return std::nullopt;
    std::ifstream file(LatencyFile(device, sysfsRoot));
    int milliseconds = -1;
    if (!(file >> milliseconds) || milliseconds < 0)
        return std::nullopt;
    return milliseconds;
}

std::optional<int> UsbLatencyTimer(const std::string& devicePath)
{
    const char* root = std::getenv("VMR24_SYSFS_ROOT");
    return UsbLatencyTimer(devicePath, root && *root ? root : "/sys");
}

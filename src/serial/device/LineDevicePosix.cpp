#include "serial/device/LineDevice.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "serial/device/CharDeviceSysfs.h"

namespace {

// The kernel's class of a character device ("tty", "mem"); empty where sysfs
// does not say (pseudo-terminals have no entry).
std::string DeviceClass(dev_t device)
{
    std::error_code error;
    const auto subsystem =
        std::filesystem::read_symlink(CharDeviceFolder(device, SystemSysfsRoot()) + "/subsystem", error);
    return error ? std::string() : subsystem.filename().string();
}

}  // namespace

std::string LocalDeviceFault(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};  // missing now, or its open tells why
    if (!S_ISCHR(status.st_mode))
        return "not a serial device (not a character device)";
    const std::string deviceClass = DeviceClass(status.st_rdev);
    if (!deviceClass.empty() && deviceClass != "tty")
        return "not a serial device (a " + deviceClass + " device)";
    return {};
}

std::string LocalDeviceIdentity(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode))
        return "char " + std::to_string(major(status.st_rdev)) + ":" + std::to_string(minor(status.st_rdev));
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

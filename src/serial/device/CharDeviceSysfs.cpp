/*
 * Builds sysfs paths as plain text, without checking that they exist.
 */
#include "serial/device/CharDeviceSysfs.h"

#include <sys/sysmacros.h>

#include <cstdlib>

std::string SystemSysfsRoot()
{
    const char* root = std::getenv("VMR24_SYSFS_ROOT");
    // An override set to empty counts as unset.
    return root && *root ? root : "/sys";
}

std::string CharDeviceFolder(dev_t device, const std::string& sysfsRoot)
{
    return sysfsRoot + "/dev/char/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

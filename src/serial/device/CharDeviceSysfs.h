#pragma once
#include <sys/types.h>

#include <string>

// Where sysfs tells of a character device: the folder is named by its device
// number, so every name of the device (a /dev/serial/by-id link, a renamed
// node) finds it.

// The sysfs this process reads: $VMR24_SYSFS_ROOT when set (the tests' own), else /sys.
std::string SystemSysfsRoot();
// The device's folder in the sysfs mounted at sysfsRoot.
std::string CharDeviceFolder(dev_t device, const std::string& sysfsRoot);

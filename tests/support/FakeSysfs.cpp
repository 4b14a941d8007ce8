/*
 * Points the environment variable VMR24_SYSFS_ROOT at a temporary folder while the object lives
 * and puts the former value back afterwards. SetLatencyTimer fills that folder with the file
 * belonging to a real device node.
 */
#include "FakeSysfs.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

FakeSysfs::FakeSysfs()
{
    // Stays empty when the variable was not set, so the destructor removes it again.
    if (const char* before = std::getenv("VMR24_SYSFS_ROOT"))
        before_ = before;
    ::setenv("VMR24_SYSFS_ROOT", folder_.Path().c_str(), 1);
}

FakeSysfs::~FakeSysfs()
{
    before_ ? ::setenv("VMR24_SYSFS_ROOT", before_->c_str(), 1) : ::unsetenv("VMR24_SYSFS_ROOT");
}

// The kernel files a character device's folder under its number.
void FakeSysfs::SetLatencyTimer(const std::string& device, const std::optional<std::string>& text)
{
    struct stat status {};
    if (::stat(device.c_str(), &status) != 0)
        throw std::system_error(errno, std::generic_category(), "stat " + device);
    // A device with major 188 and minor 0 gets dev/char/188:0/device.
    const fs::path folder = folder_.Path() / "dev/char" /
        (std::to_string(major(status.st_rdev)) + ":" + std::to_string(minor(status.st_rdev))) / "device";
    fs::create_directories(folder);
    // Removed first, so that a call without text leaves no file.
    fs::remove(folder / "latency_timer");
    if (text && !(std::ofstream(folder / "latency_timer") << *text))
        throw std::system_error(errno, std::generic_category(), "write " + (folder / "latency_timer").string());
}

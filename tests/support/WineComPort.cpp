/*
 * Finds the wine prefix and claims a COM number by creating a symbolic link in its dosdevices
 * folder; the destructor removes that link. Creating the link doubles as the check for a free
 * number, so tests running at once need no lock between them.
 */
#include "WineComPort.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace {

// The prefix as scripts/wine-exec makes and uses it.
std::filesystem::path WinePrefix()
{
    // WINEPREFIX wins; otherwise the base is XDG_CACHE_HOME, then .cache under HOME, then
    // /tmp/.cache.
    if (const char* prefix = std::getenv("WINEPREFIX"))
        return prefix;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const std::filesystem::path base =
        cache ? std::filesystem::path(cache) : std::filesystem::path(home ? home : "/tmp") / ".cache";
    return base / "vmr24" / "wine-prefix";
}

}  // namespace

WineComPort::WineComPort(const std::string& device)
{
    const std::filesystem::path devices = WinePrefix() / "dosdevices";
    if (!std::filesystem::is_directory(devices))
        throw std::runtime_error("no wine prefix at " + devices.parent_path().string() +
                                 " (run scripts/wine-exec once)");
    // With com10 and com11 taken, the loop stops at com12 and the name is COM12.
    for (int number = 10; number <= 255; ++number) {
        const std::filesystem::path link = devices / ("com" + std::to_string(number));
        std::error_code error;
        std::filesystem::create_symlink(device, link, error);
        if (!error) {
            link_ = link;
            name_ = "COM" + std::to_string(number);
            return;
        }
        // Only a taken number leads on to the next; another error ends the search at once.
        if (error != std::errc::file_exists)
            throw std::system_error(error, "link " + link.string());
    }
    throw std::runtime_error("no free COM port in the wine prefix");
}

WineComPort::~WineComPort()
{
    std::error_code ignored;
    std::filesystem::remove(link_, ignored);
}

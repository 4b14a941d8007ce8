/*
 * Reads the latency timer on every call, but reports a slow one only the first time for each
 * resolved path.
 */
#include "serial/device/SlowAdapterNotice.h"

#include <filesystem>
#include <system_error>

#include "serial/device/UsbLatency.h"

namespace {

// One device under all its names (a /dev/serial/by-id link and its target).
std::string OwnPath(const std::string& devicePath)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical(devicePath, error);
    return error ? devicePath : path.string();
}

}  // namespace

std::optional<int> SlowAdapterNotice::Take(const std::string& devicePath)
{
    const std::optional<int> latency = UsbLatencyTimer(devicePath);
    // The insert comes last, so a device that is quick or unreadable now is not marked as told.
    if (!latency || *latency <= kHighestQuickLatencyMs || !told_.insert(OwnPath(devicePath)).second)
        return std::nullopt;
    return latency;
}

#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "TemporaryFolder.h"

// A sysfs tree of the test's own, which the programs read instead of the
// system's while it lives (through $VMR24_SYSFS_ROOT, for this process and the
// programs it starts); the setting before is back afterwards.
class FakeSysfs {
public:
    FakeSysfs();
    ~FakeSysfs();
    FakeSysfs(const FakeSysfs&) = delete;
    FakeSysfs& operator=(const FakeSysfs&) = delete;

    // Makes the character device behind the path (links followed) a USB
    // adapter whose latency_timer holds the text; nothing: a driver without one.
    void SetLatencyTimer(const std::string& device, const std::optional<std::string>& text);

    const std::filesystem::path& Path() const { return folder_.Path(); }

private:
    std::optional<std::string> before_;
    TemporaryFolder folder_{"vmr24-sysfs"};
};

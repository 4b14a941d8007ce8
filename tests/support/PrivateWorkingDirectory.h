#pragma once
#include <filesystem>

#include "TemporaryFolder.h"

// Runs a test in a private temporary current directory, so that files the code
// writes there (the trace "com_log.txt") neither collide nor linger. The
// previous current directory comes back when the object goes.
class PrivateWorkingDirectory {
public:
    PrivateWorkingDirectory();
    ~PrivateWorkingDirectory();
    PrivateWorkingDirectory(const PrivateWorkingDirectory&) = delete;
    PrivateWorkingDirectory& operator=(const PrivateWorkingDirectory&) = delete;

    const std::filesystem::path& Path() const { return folder_.Path(); }

private:
    std::filesystem::path previous_;
    TemporaryFolder folder_;
};

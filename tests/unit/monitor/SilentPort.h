#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "serial/transport/LinePort.h"

// A pseudo-terminal whose port opens while it lives, and nothing on the other
// side answers.
class SilentPort {
public:
    SilentPort() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        path_ = ::ptsname(master_);
    }
    ~SilentPort() { ::close(master_); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    // Its line with the loader's default framing.
    LinePort Port() const { return {path_}; }

private:
    int master_;
    std::string path_;
};

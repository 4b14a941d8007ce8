#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "serial/transport/PortNaming.h"

// A pseudo-terminal that stands in for COM1 (port index 0) while it lives:
// the port opens, and nothing on the other side answers.
class SilentPort {
public:
    SilentPort() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        const std::string path = ::ptsname(master_);
        SetPortResolver([path](int portIndex) { return portIndex == 0 ? path : DefaultDevicePath(portIndex); });
    }
    ~SilentPort()
    {
        SetPortResolver({});
        ::close(master_);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

private:
    int master_;
};

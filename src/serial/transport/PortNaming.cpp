/*
 * Turns a port index into a display name and a device path, the path through a replaceable
 * resolver guarded by resolverMutex.
 */
#include "serial/transport/PortNaming.h"

#include <mutex>

namespace {

std::mutex resolverMutex;
PortResolver& CurrentResolver()
{
    static PortResolver resolver;
    return resolver;
}

}  // namespace

std::string PortDisplayName(int portIndex) { return "COM" + std::to_string(portIndex + 1); }

#ifdef _WIN32
std::string DefaultDevicePath(int portIndex) { return PortDisplayName(portIndex); }  // the system's own name
#else
std::string DefaultDevicePath(int portIndex) { return "/dev/ttyS" + std::to_string(portIndex); }
#endif

void SetPortResolver(PortResolver resolver)
{
    std::lock_guard lock(resolverMutex);
    CurrentResolver() = std::move(resolver);
}

std::string ResolvePortDevice(int portIndex)
{
    // The lock is held while the resolver runs, so a resolver must not call SetPortResolver or
    // ResolvePortDevice: the mutex is not recursive.
    std::lock_guard lock(resolverMutex);
    const PortResolver& resolver = CurrentResolver();
    return resolver ? resolver(portIndex) : DefaultDevicePath(portIndex);
}

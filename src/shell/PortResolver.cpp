/*
 * Looks a port up in the environment's overrides first and in the profile second. The map is
 * filled in the constructor and only read afterwards, while the profile is asked at each lookup
 * that finds no override.
 */
#include "shell/PortResolver.h"

#include "shell/CorePaths.h"
#include "shell/PortDevices.h"

namespace {

constexpr int kPortCount = 24;

// Overrides for this run, from VMR24_PORT_COM1 .. VMR24_PORT_COM24.
std::map<int, std::string> EnvironmentOverrides()
{
    std::map<int, std::string> overrides;
    for (int index = 0; index < kPortCount; ++index) {
        const QByteArray value = qgetenv(port_devices::OverrideVariable(index).toLatin1().constData());
        // An unset variable and an empty one look alike here: neither makes an entry, so the
        // profile decides.
        if (!value.isEmpty())
            overrides[index] = value.toStdString();
    }
    return overrides;
}

}  // namespace

PortResolver::PortResolver() : overrides_(EnvironmentOverrides()) {}

std::string PortResolver::DevicePath(int portIndex) const
{
    const auto it = overrides_.find(portIndex);
    return it != overrides_.end() ? it->second : CorePath(port_devices::StoredDevicePath(portIndex));
}

QString PortResolver::OverriddenDevicePath(int portIndex) const
{
    const auto it = overrides_.find(portIndex);
    return it == overrides_.end() ? QString() : FromCorePath(it->second);
}

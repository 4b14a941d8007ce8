#pragma once
#include <QString>
#include <map>
#include <string>

// The device behind each port index for this run. The environment variable
// VMR24_PORT_COM<n+1> (for example VMR24_PORT_COM1=/tmp/vmr24) maps a port
// without touching the profile; it is read once, when the resolver is made
// (the demo script uses it to reach the simulator). Any other port is the
// profile's device at the time of asking.
class PortResolver {
public:
    PortResolver();

    // Safe on any thread: the profile is read through a QSettings of its own.
    std::string DevicePath(int portIndex) const;
    // The device the environment maps the port to; empty when it maps none.
    QString OverriddenDevicePath(int portIndex) const;

private:
    std::map<int, std::string> overrides_;
};

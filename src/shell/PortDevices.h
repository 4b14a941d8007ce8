#pragma once
#include <QString>
#include <QStringList>

// Serial device paths behind the port indices (index n is "COM<n+1>"). The
// profile's section "Ports" maps "COM<n+1>" to a device; without an entry the
// port is the system's own device: /dev/ttyS<n>, or COM<n+1> on Windows.
//
// For one run a port can be mapped without touching the profile through the
// environment variable VMR24_PORT_COM<n+1> (for example VMR24_PORT_COM1=/tmp/vmr24),
// read once when the resolver is installed; the demo script uses it to reach
// the simulator.
namespace port_devices {

// Serial devices present under `deviceRoot` (ttyS*, ttyUSB*, ttyACM*, then
// serial/by-id/*), as full paths in natural order (ttyS2 before ttyS10). On
// Windows the COM ports the system lists, in natural order (COM2 before COM10).
QStringList DetectSerialDevices(const QString& deviceRoot = QStringLiteral("/dev"));

// The device stored in the profile for the port, or the default device.
QString StoredDevicePath(int portIndex);
// Stores the device of the port in the profile; an empty path or the default
// device removes the entry.
void StoreDevicePath(int portIndex, const QString& devicePath);

// The environment variable that maps the port for one run, and the device it
// named when the resolver was installed (empty when none).
QString OverrideVariable(int portIndex);
QString OverriddenDevicePath(int portIndex);

// Installs the resolver the serial layer uses to open a port index: the
// environment overrides read now, then the profile at the time of opening.
void InstallPortResolver();

}  // namespace port_devices

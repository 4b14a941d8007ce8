#pragma once
#include <QString>
#include <QStringList>
#include <string>

// Serial device paths behind the port indices (index n is "COM<n+1>"). The
// profile's section "Ports" maps "COM<n+1>" to a device; without an entry the
// port is the system's own device: /dev/ttyS<n>, or COM<n+1> on Windows. The
// environment may map a port for one run (see PortResolver).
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

// The environment variable that maps the port for one run.
QString OverrideVariable(int portIndex);

// The system's own device of the port: /dev/ttyS<n>; on Windows COM<n+1> itself.
std::string DefaultDevicePath(int portIndex);

}  // namespace port_devices

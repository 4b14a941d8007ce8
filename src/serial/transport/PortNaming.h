#pragma once
#include <functional>
#include <string>

// Ports are chosen by index: index n is "COM<n+1>". On Linux each index maps
// to a device path through a resolver that the program installs (the GUI reads
// its profile, the command-line tool names one device directly).
using PortResolver = std::function<std::string(int portIndex)>;

std::string PortDisplayName(int portIndex);
std::string DefaultDevicePath(int portIndex);  // /dev/ttyS<n>; on Windows COM<n+1> itself

void SetPortResolver(PortResolver resolver);  // an empty resolver restores the default
std::string ResolvePortDevice(int portIndex);

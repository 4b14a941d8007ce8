#pragma once
#include <string>

// A device path that names nothing, and what opening it says: the path and
// the system's own words for a missing file, which differ between systems.
inline constexpr char kMissingDevice[] = "/nonexistent/ttyVMR24";
std::string MissingDeviceFailure();

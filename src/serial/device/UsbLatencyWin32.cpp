#include "serial/device/UsbLatency.h"

// Windows keeps an adapter's latency in the driver's port settings, out of reach here.
std::optional<int> UsbLatencyTimer(const std::string&) { return std::nullopt; }

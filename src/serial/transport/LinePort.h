#pragma once
#include <string>

#include "serial/transport/LineSettings.h"

// A line as a connection opens it: the device (a path, a COM port or a
// "tcp:" gateway) and its framing.
struct LinePort {
    std::string device;
    LineSettings settings{};
    // The number the trace names the port by, "COM:<comNumber>": the port the
    // user chose in the communication settings, 1 where a device is named directly.
    int comNumber = 1;
};

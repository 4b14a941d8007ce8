#pragma once
#include <memory>
#include <string_view>

#include "serial/transport/LineTransport.h"

// The kinds of transport this build has, each with the device texts it takes.
// The first row that takes a text is the one that opens it; the last takes
// whatever the others leave, as a device of the system.
struct TransportBackend {
    bool (*takes)(std::string_view deviceText);
    std::unique_ptr<LineTransport> (*make)();
};

// A closed transport of the kind the device text names.
std::unique_ptr<LineTransport> MakeTransport(std::string_view deviceText);

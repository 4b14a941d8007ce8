#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "serial/transport/LineSettings.h"

// The simulator's end of the line, whatever carries it: requests are read
// from it and replies written to it.
class LineEndpoint {
public:
    virtual ~LineEndpoint() = default;

    // What the loader opens to reach the meters.
    virtual std::string DeviceText() const = 0;

    // Readable when request bytes have come; -1 while no loader is connected
    // (poll() passes over it then).
    virtual int Descriptor() const = 0;
    // Readable when the endpoint itself has something to do; OnControlEvent does it.
    virtual int ControlDescriptor() const = 0;
    virtual void OnControlEvent() = 0;

    // Whatever is waiting, without blocking.
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t capacity) = 0;
    // Bytes nobody can take are lost, as on a line nobody listens to.
    virtual void Write(const std::uint8_t* bytes, std::size_t size) = 0;

    // The framing of the line, for wire-time emulation.
    virtual LineSettings LineFraming() const = 0;
};

#pragma once
#include <string>

#include "serial/exchange/SerialLine.h"

// The right to use a serial line, held by one user at a time. Move-only: the
// line is released (its port closed) when the claim that holds it is reset or
// destroyed, whichever way the user leaves.
class LineClaim {
public:
    LineClaim() = default;
    LineClaim(LineClaim&& other) noexcept;
    LineClaim& operator=(LineClaim&& other) noexcept;
    LineClaim(const LineClaim&) = delete;
    LineClaim& operator=(const LineClaim&) = delete;
    ~LineClaim() { Reset(); }

    // True while this claim holds a line.
    explicit operator bool() const { return line_ != nullptr; }
    // The held line; only for a claim that holds one.
    SerialLine::Held& operator*() const { return line_->held_; }
    SerialLine::Held* operator->() const { return &line_->held_; }

    // Opens the device the text names, closing what was open; when it cannot,
    // the held transport tells why.
    bool Open(const std::string& deviceText) const { return line_->Open(deviceText); }
    // Closes the port and frees the line.
    void Reset();

private:
    friend class SerialLine;
    explicit LineClaim(SerialLine& line) : line_(&line) {}

    SerialLine* line_ = nullptr;
};

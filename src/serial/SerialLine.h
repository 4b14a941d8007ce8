#pragma once
#include <mutex>

#include "serial/SerialPort.h"

// The process's one serial line. A user (an operation's connection, the
// monitor, the command-line tool) claims it before opening it and releases it
// when closing; while one user holds it, another's claim fails, so two users
// can never interleave their exchanges on the wire.
class SerialLine {
public:
    static SerialLine& Instance();

    // True when the line was free or is already held by `user`.
    bool Claim(const void* user);
    // Closes the port and frees the line, if `user` holds it.
    void Release(const void* user);
    // The port, for the user that holds the line; nullptr for anyone else.
    SerialPort* PortFor(const void* user);
    // Open by any user: the window's enabling rules look at this.
    bool IsOpen() const { return port_.IsOpen(); }

private:
    SerialLine() = default;

    mutable std::mutex mutex_;
    const void* holder_ = nullptr;
    SerialPort port_;
};

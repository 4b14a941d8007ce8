#pragma once
#include <mutex>

#include "serial/FrameReader.h"
#include "serial/LineSync.h"
#include "serial/SerialPort.h"

// The process's one serial line. A user (an operation's connection, the
// monitor, the command-line tool) claims it before opening it and releases it
// when closing; while one user holds it, another's claim fails, so two users
// can never interleave their exchanges on the wire.
class SerialLine {
public:
    // The device, what has arrived on it, and where its meters' replies stand.
    // The latter outlives a close: a meter may still answer after the port has
    // been opened anew.
    struct Held {
        SerialPort port;
        FrameReader input;
        LineSync sync;
    };

    static SerialLine& Instance();

    // True when the line was free or is already held by `user`.
    bool Claim(const void* user);
    // Closes the port and frees the line, if `user` holds it.
    void Release(const void* user);
    // The line, for the user that holds it; nullptr for anyone else.
    Held* HeldBy(const void* user);
    // Open by any user: the window's enabling rules look at this.
    bool IsOpen() const { return held_.port.IsOpen(); }

private:
    SerialLine() = default;

    mutable std::mutex mutex_;
    const void* holder_ = nullptr;
    Held held_;
};

#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "serial/FrameReader.h"
#include "serial/LineSync.h"
#include "serial/LineTraffic.h"
#include "serial/LineTransport.h"

class LineClaim;

// One serial line and its meters. A user (an operation's connection, the
// monitor, the command-line tool) claims it before opening it; while one claim
// is alive, another fails, so two users can never interleave their exchanges
// on the wire. The window and the command-line tool share one line per
// process; a service may run several, each its own SerialLine.
class SerialLine {
public:
    // The device, what has arrived on it, and where its meters' replies stand.
    // The latter outlives a close: a meter may still answer after the port has
    // been opened anew.
    struct Held {
        std::unique_ptr<LineTransport> transport;  // the device last opened, or none
        FrameReader input;
        LineSync sync;
    };

    SerialLine() = default;
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // The line the process's connections share unless given another.
    static SerialLine& Shared();

    // An empty claim while another claim of this line is alive.
    LineClaim Claim();
    // Open by any user: the window's enabling rules look at this from its own thread.
    bool IsOpen() const { return open_; }
    // The frames and statistics of every user of the line.
    LineTraffic& Traffic() { return traffic_; }

private:
    friend class LineClaim;
    bool Open(const std::string& deviceText);
    void Close();
    // Closes the port and frees the line for the next claim.
    void Release();

    std::mutex mutex_;
    bool claimed_ = false;
    std::atomic<bool> open_{false};
    Held held_;
    LineTraffic traffic_;
};

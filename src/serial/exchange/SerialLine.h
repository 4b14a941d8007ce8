#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "serial/protocol/FrameReader.h"
#include "serial/exchange/LineSync.h"
#include "serial/traffic/LineTraffic.h"
#include "serial/transport/LineTransport.h"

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

    // Makes the transport a device text names; a test line brings its own.
    using TransportMaker = std::function<std::unique_ptr<LineTransport>(std::string_view deviceText)>;

    SerialLine();
    explicit SerialLine(TransportMaker makeTransport) : makeTransport_(std::move(makeTransport)) {}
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
    // Meters of the line that refuse a run of registers, for as long as the process runs.
    bool RefusesRuns(std::uint8_t slave) const { return refusesRuns_[slave]; }
    void NoteRefusesRuns(std::uint8_t slave) { refusesRuns_[slave] = true; }

private:
    friend class LineClaim;
    bool Open(const std::string& deviceText);
    void Close();
    // Closes the port and frees the line for the next claim.
    void Release();

    TransportMaker makeTransport_;
    std::mutex mutex_;
    bool claimed_ = false;
    std::atomic<bool> open_{false};
    Held held_;
    LineTraffic traffic_;
    std::array<bool, 256> refusesRuns_{};  // used by the claim's holder only
};

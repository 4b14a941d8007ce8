#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "serial/LineSettings.h"
#include "serial/LogFile.h"
#include "serial/TransferStatus.h"

// A connection to the meters over the process's one serial line. Opening claims
// the line and fails while another connection holds it; closing releases it.
class comm {
public:
    comm() = default;
    comm(const comm&) = delete;
    comm& operator=(const comm&) = delete;
    virtual ~comm();

    bool OpenPort(int portIndex, int speedIndex, int parityIndex, int stopBitsIndex, int byteSizeIndex, bool trace);
    void ClosePort();
    bool IsPortOpen() const;
    // Why the last OpenPort failed: the device and the reason; empty after a success.
    const std::string& OpenFailure() const { return openFailure_; }

    // lastIndex is the number of registers minus one (at most 12). dest is
    // touched only on success.
    TransferStatus ReadRegisters(std::uint8_t slave, std::uint16_t reg, std::int32_t* dest, std::uint16_t lastIndex);
    TransferStatus WriteRegister(std::uint8_t slave, std::uint16_t reg, std::int32_t value);
    // For finding meters, where every probe reads the same register and a reply
    // is credited to the slave it names rather than to the request it follows.
    // A probe goes out without the input being dropped, since that may hold a
    // late answer still to be credited; it returns the time by which its reply
    // must have come (replyTimeout, never longer than any exchange).
    std::chrono::steady_clock::time_point SendProbe(std::uint8_t slave, std::uint16_t reg,
                                                    std::chrono::milliseconds replyTimeout);
    // The next reply frame, traced: complete by its length, ended by a silence or
    // cut off at the deadline. Empty when nothing came before the deadline.
    std::vector<std::uint8_t> NextProbeFrame(std::chrono::steady_clock::time_point deadline);
    // Discards input until the line has been quiet for the late-reply guard.
    void DrainLine();

private:
    // Write the request, read the reply, trace both, purge. Returns the bytes received.
    std::size_t Exchange(const std::uint8_t* request, std::size_t requestSize, std::uint8_t* reply,
                         std::size_t capacity, std::chrono::milliseconds replyTimeout);
    // After an attempt without a usable reply, and after the answer that follows
    // it, waits for the line to fall quiet.
    TransferStatus SettleLine(TransferStatus status);

    LogFile trace_;
    LineSettings framing_;
    bool recovering_ = false;  // the last exchange brought no usable reply
    std::string openFailure_;
};

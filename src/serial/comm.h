#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>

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

    // lastIndex is the number of registers minus one (at most 12). dest is
    // touched only on success.
    TransferStatus ReadRegisters(std::uint8_t slave, std::uint16_t reg, std::int32_t* dest, std::uint16_t lastIndex);
    TransferStatus WriteRegister(std::uint8_t slave, std::uint16_t reg, std::int32_t value);
    // One read of one register for finding meters: its reply is awaited at most
    // replyTimeout (never longer than any exchange), then judged and the line
    // drained as after any read. `received` counts the bytes that came, which
    // tells a damaged answer from silence.
    TransferStatus ProbeRegister(std::uint8_t slave, std::uint16_t reg, std::int32_t& value,
                                 std::chrono::milliseconds replyTimeout, std::size_t& received);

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
};

#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "serial/LineSettings.h"

// A serial device driven through POSIX termios: raw mode, no flow control,
// DTR and RTS off, reads bounded by poll(). The device may also be a
// serial-to-Ethernet gateway, "tcp:HOST:PORT": a TCP connection that carries
// the same frames and is read and written the same way.
class SerialPort {
public:
    SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort();

    // Opens an existing device for exclusive use, or connects to a gateway;
    // false when it cannot be opened or reached.
    bool Open(const std::string& devicePath);
    // Sets the framing of a device. A gateway frames the line with its own settings.
    bool Configure(const LineSettings& settings);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Why the last Open or Configure failed, in the system's words; empty after a success.
    const std::string& OpenFailure() const { return openFailure_; }

    // Writes all bytes within the time-out; returns the count actually written.
    std::size_t Write(const std::uint8_t* bytes, std::size_t size, std::chrono::milliseconds timeout);

    // Waits at most `wait` for input and reads what has come, up to `capacity`
    // bytes; 0 when nothing came or the device went away.
    std::size_t ReadAvailable(std::uint8_t* buffer, std::size_t capacity, std::chrono::milliseconds wait);

    // Reads and discards until nothing has arrived for `quiet`, or `limit` has passed
    // (a line that never falls silent must not hold the caller forever).
    void DiscardUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

private:
    // Atomic: the window asks whether the port is open while a worker opens and closes it.
    std::atomic<int> fd_{-1};
    bool gateway_ = false;  // fd_ is a TCP connection, not a terminal
    std::string openFailure_;
};

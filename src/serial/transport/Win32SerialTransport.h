#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "serial/transport/LineTransport.h"

// A COM port through the Win32 communications API. Windows has no readiness
// to wait for on a port, so waiting is a read of one byte with COMMTIMEOUTS
// that returns as soon as it has come; what it brings is kept for the next
// read. What the port already holds is read without waiting or changing the
// timeouts.
class Win32SerialTransport final : public LineTransport {
public:
    Win32SerialTransport() = default;
    ~Win32SerialTransport() override;

    // "COM5" (any number, COM10 and above included) or a full device name.
    bool Open(const std::string& deviceText) override;
    bool Configure(const LineSettings& settings) override;

    bool WaitReadable(Clock::time_point deadline) override;
    std::size_t ReadAvailable(std::uint8_t* buffer, std::size_t capacity) override;
    std::size_t WriteAll(const std::uint8_t* bytes, std::size_t size, Clock::time_point deadline) override;

    // The name CreateFileW takes for what the user typed.
    static std::wstring DeviceName(const std::string& device);
    static bool NamesComPort(const std::string& device);  // COM<n>

private:
    struct Timeouts {
        unsigned long readInterval, readMultiplier, readConstant, writeConstant;
        bool operator==(const Timeouts&) const = default;
    };
    bool IsOpen() const { return handle_ != nullptr; }
    void Close();
    bool Apply(const Timeouts& timeouts);
    // Adds what the port holds to pending_, waiting up to waitMs for a first
    // byte when it holds none; false when the port failed (it went away).
    bool Fill(unsigned long waitMs);
    // Notes the failed call's error as the port's loss; false.
    bool Lost();

    void* handle_ = nullptr;
    Timeouts applied_{};
    bool timeoutsKnown_ = false;
    std::vector<std::uint8_t> pending_;  // read while waiting, not yet taken
};

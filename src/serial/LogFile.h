#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

// Two upper-case hexadecimal digits of a byte, high nibble first.
std::string ToHex2(std::uint8_t byte);

// The communication trace "com_log.txt" in the current directory. Every line
// is flushed as it is written, so the trace survives a crash or a pulled cable.
class LogFile : public std::fstream {
public:
    enum Direction { Sent = 0, Received = 1 };

    static constexpr const char* kFileName = "com_log.txt";

    // Creates the trace anew; when that fails the stream stays closed and tracing does nothing.
    void OpenTrace();
    void CloseTrace();
    void TraceFrame(int direction, const std::uint8_t* bytes, std::size_t count);
    void TraceLine(std::string_view text);
};

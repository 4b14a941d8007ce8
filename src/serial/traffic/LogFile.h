#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileDescriptor.h"

// Two upper-case hexadecimal digits of a byte, high nibble first.
std::string ToHex2(std::uint8_t byte);

// The communication trace "com_log.txt" in the current directory. Every line
// goes to the file as it is written, so the trace survives a crash or a pulled cable.
class LogFile {
public:
    enum Direction { Sent = 0, Received = 1 };

    static constexpr const char* kFileName = "com_log.txt";

    // Creates the trace anew. A symbolic link in its place is never followed;
    // when the file cannot be made the trace stays closed and tracing does nothing.
    void OpenTrace();
    void CloseTrace();
    bool IsOpen() const { return file_.IsOpen(); }
    void TraceFrame(int direction, const std::uint8_t* bytes, std::size_t count);
    void TraceLine(std::string_view text);

private:
    FileDescriptor file_;
};

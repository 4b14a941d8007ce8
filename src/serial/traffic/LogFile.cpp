#include "serial/traffic/LogFile.h"

#include "platform/FileSystem.h"

std::string ToHex2(std::uint8_t byte)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0x0F]};
}

// Non-blocking, so that a FIFO in the place of the trace cannot hold up the operation.
void LogFile::OpenTrace() { file_.Reset(files::OpenTruncated(kFileName)); }

void LogFile::CloseTrace() { file_.Reset(); }

void LogFile::TraceFrame(int direction, const std::uint8_t* bytes, std::size_t count)
{
    if (!file_.IsOpen())
        return;
    std::string line = direction == Sent ? "PC->VMR24 : " : "PC<-VMR24 : ";
    for (std::size_t i = 0; i < count; ++i)
        line += "<" + ToHex2(bytes[i]) + ">";
    TraceLine(line);
    if (direction == Received)
        TraceLine("");
}

// The trace is a diagnostic aid: a line that cannot be written never disturbs the exchange.
void LogFile::TraceLine(std::string_view text)
{
    if (file_.IsOpen())
        file_.WriteAll(std::string(text) + '\n');
}

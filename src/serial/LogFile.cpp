/*
 * Turns frames into lines of hex text for a trace that ignores writes while its file is closed.
 */
#include "serial/LogFile.h"

std::string ToHex2(std::uint8_t byte)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // 0x4A gives "4A": the shift leaves 4, the mask leaves 10.
    return {digits[byte >> 4], digits[byte & 0x0F]};
}

void LogFile::OpenTrace()
{
    CloseTrace();
    open(kFileName, std::ios::out | std::ios::trunc);
}

void LogFile::CloseTrace()
{
    if (is_open())
        close();
}

void LogFile::TraceFrame(int direction, const std::uint8_t* bytes, std::size_t count)
{
    if (!is_open())
        return;
    std::string line = direction == Sent ? "PC->VMR24 : " : "PC<-VMR24 : ";
    for (std::size_t i = 0; i < count; ++i)
        line += "<" + ToHex2(bytes[i]) + ">";
    TraceLine(line);
    // A blank line after a received frame sets the exchanges apart.
    if (direction == Received)
        TraceLine("");
}

void LogFile::TraceLine(std::string_view text)
{
    if (!is_open())
        return;
    *this << text << '\n';
    flush();
}

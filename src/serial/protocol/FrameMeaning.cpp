/*
 * Turns raw request and reply bytes into the short texts of the traffic view. A request is told
 * apart by size and function byte, and one that is neither a full read nor a full write gets only
 * its byte count. An answer is worded with the help of its request, since a read reply carries
 * values but no register number.
 */
#include "serial/protocol/FrameMeaning.h"

#include <cstdio>

#include "serial/protocol/Frames.h"

namespace {

std::string Hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFFu);
    return text;
}

unsigned RegisterOf(const std::vector<std::uint8_t>& request) { return unsigned{request[2]} << 8 | request[3]; }

bool IsRead(const std::vector<std::uint8_t>& request)
{
    return request.size() == frame::kReadRequestSize && request[1] == frame::kReadFunction;
}

bool IsWrite(const std::vector<std::uint8_t>& request)
{
    return request.size() == frame::kWriteRequestSize && request[1] == frame::kWriteFunction;
}

std::string WriteMeaning(const std::vector<std::uint8_t>& frame)
{
    return "write " + Hex4(RegisterOf(frame)) + " = " + std::to_string(frame::GetBigEndian32(&frame[4]));
}

}  // namespace

namespace frame_meaning {

std::string OfRequest(const std::vector<std::uint8_t>& request)
{
    if (IsWrite(request))
        return WriteMeaning(request);
    if (!IsRead(request))
        return "request (" + std::to_string(request.size()) + " bytes)";
    const std::string read = "read " + Hex4(RegisterOf(request));
    return request[5] == 1 ? read : read + " ×" + std::to_string(request[5]);
}

std::string OfAnswer(const std::vector<std::uint8_t>& request, const std::vector<std::uint8_t>& reply)
{
    if (reply.size() == frame::kExceptionReplySize && (reply[1] & frame::kExceptionBit))
        return "exception " + std::to_string(reply[2]);
    // Whatever is not a read is worded as a write, so the request must hold at least the 8 bytes
    // up to the end of its value.
    if (!IsRead(request))
        return WriteMeaning(request);
    std::string values;
    // Values start behind address, function and byte count; the 2 bytes kept free are the CRC. A
    // 9-byte reply gives one value at 3, as 7 + 6 is past 9.
    for (std::size_t at = 3; at + 4 + 2 <= reply.size(); at += 4)
        values += (values.empty() ? "" : ", ") + std::to_string(frame::GetBigEndian32(&reply[at]));
    return "read " + Hex4(RegisterOf(request)) + " → " + values;
}

}  // namespace frame_meaning

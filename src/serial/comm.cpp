#include "serial/comm.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include "serial/Frames.h"
#include "serial/PortNaming.h"
#include "serial/SerialLine.h"
#include "serial/SerialPort.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Upper bound of every read and write, as the meters are specified for.
constexpr milliseconds kExchangeTimeout{200};
// A reply of unknowable length ends after this much silence (at least four characters).
constexpr milliseconds kMinimumSilence{20};
// An exchange ends as soon as its reply is complete, so a reply that comes after
// its time-out would be read as the answer to the next request; a read reply
// names no register, and its values would land in the wrong parameters. After
// every attempt without a usable reply the line is therefore drained until it
// has been quiet this long: a reply up to this late is discarded, not misread.
constexpr milliseconds kLateReplyGuard{150};
// A line that never falls quiet (noise, a babbling device) ends the drain after this.
constexpr milliseconds kDrainLimit{1500};

constexpr std::array kSpeeds{115200, 57600, 38400, 19200, 9600};
constexpr std::array kParities{LineSettings::Parity::Even, LineSettings::Parity::None, LineSettings::Parity::Odd};
constexpr std::array kParityNames{"EVEN", "NON", "ODD"};
constexpr std::array kStopBits{1, 2};
constexpr std::array kDataBits{7, 8};

template <typename Table>
bool InRange(const Table& table, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < table.size();
}

template <typename Table>
auto Lookup(const Table& table, int index, typename Table::value_type fallback)
{
    return InRange(table, index) ? table[static_cast<std::size_t>(index)] : fallback;
}

milliseconds RemainingTime(Clock::time_point deadline)
{
    return std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
}

milliseconds SilenceGap(const LineSettings& line)
{
    const auto fourCharacters = milliseconds(4 * 1000 * line.BitsPerCharacter() / line.speed + 1);
    return std::max(kMinimumSilence, fourCharacters);
}

}  // namespace

// A connection that is dropped while it holds the line must not keep others off it.
comm::~comm()
{
    SerialLine::Instance().Release(this);
    trace_.CloseTrace();
}

bool comm::OpenPort(int portIndex, int speedIndex, int parityIndex, int stopBitsIndex, int byteSizeIndex, bool trace)
{
    SerialLine& line = SerialLine::Instance();
    // Another user holding the line is the same to this caller as a port that will not open.
    const bool claimed = line.Claim(this);
    SerialPort* port = claimed ? line.PortFor(this) : nullptr;
    if (port)
        port->Close();
    recovering_ = false;
    const std::string device = ResolvePortDevice(portIndex);
    const bool opened = port && port->Open(device);
    if (claimed && !opened)
        line.Release(this);
    openFailure_.clear();
    if (!opened)
        openFailure_ = device + ": " + (port ? port->OpenFailure() : "the line is in use by another connection");
    if (trace)
        trace_.OpenTrace();
    trace_.TraceLine(opened ? "Port Open OK!!" : "Port Open Error!!");
    trace_.TraceLine(
        "( COM:" + std::to_string(portIndex + 1) + " BPS:" + std::to_string(Lookup(kSpeeds, speedIndex, 0)) +
        " BYTE:" + std::to_string(Lookup(kDataBits, byteSizeIndex, 0)) +
        " PARITY:" + Lookup(kParityNames, parityIndex, "?") + " STOP:" + std::to_string(stopBitsIndex + 1) + " )");
    trace_.TraceLine("");
    if (!opened)
        return false;
    if (!InRange(kSpeeds, speedIndex) || !InRange(kParities, parityIndex) || !InRange(kStopBits, stopBitsIndex) ||
        !InRange(kDataBits, byteSizeIndex)) {
        openFailure_ = device + ": the communication settings hold no such framing";
        return false;  // the port stays open; the caller's close tidies up
    }
    framing_ =
        LineSettings{Lookup(kSpeeds, speedIndex, 0), Lookup(kDataBits, byteSizeIndex, 0),
                     Lookup(kParities, parityIndex, LineSettings::Parity::None), Lookup(kStopBits, stopBitsIndex, 0)};
    if (port->Configure(framing_))
        return true;
    openFailure_ = device + ": " + port->OpenFailure();
    return false;
}

void comm::ClosePort()
{
    SerialLine::Instance().Release(this);
    trace_.TraceLine("Port Close !!");
    trace_.CloseTrace();
}

bool comm::IsPortOpen() const { return SerialLine::Instance().IsOpen(); }

std::size_t comm::Exchange(const std::uint8_t* request, std::size_t requestSize, std::uint8_t* reply,
                           std::size_t capacity, milliseconds replyTimeout)
{
    SerialPort* held = SerialLine::Instance().PortFor(this);
    if (!held)
        return 0;  // the line is another user's: nothing goes on the wire
    SerialPort& port = *held;
    // A late reply to an earlier request would pass for the answer to this one.
    port.DropInput();
    const std::size_t written = port.Write(request, requestSize, kExchangeTimeout);
    trace_.TraceFrame(LogFile::Sent, request, written);
    const std::uint8_t function = request[1];
    const std::size_t received = port.ReadReply(
        reply, capacity,
        [function](const std::uint8_t* bytes, std::size_t size) {
            return frame::ExpectedReplyLength(function, bytes, size);
        },
        replyTimeout, SilenceGap(framing_));
    trace_.TraceFrame(LogFile::Received, reply, received);
    port.Purge();
    return received;
}

// The answer that follows a failed attempt may itself be the late reply to it,
// with the retry's own reply still on its way: the line is drained once more
// after it, so that a reply later than the guard still cannot answer another
// register.
TransferStatus comm::SettleLine(TransferStatus status)
{
    const bool failed = transfer::IsNoUsableReply(status);
    if (failed || recovering_)
        DrainLine();
    recovering_ = failed;
    return status;
}

void comm::DrainLine()
{
    if (SerialPort* port = SerialLine::Instance().PortFor(this))
        port->DiscardUntilQuiet(kLateReplyGuard, kDrainLimit);
}

TransferStatus comm::ReadRegisters(std::uint8_t slave, std::uint16_t reg, std::int32_t* dest, std::uint16_t lastIndex)
{
    const int count = lastIndex + 1;
    const auto request = frame::ReadRequest(slave, reg, static_cast<std::uint8_t>(count));
    std::array<std::uint8_t, frame::kReadReplyCapacity> reply{};
    const std::size_t received = Exchange(request.data(), request.size(), reply.data(), reply.size(), kExchangeTimeout);
    return SettleLine(frame::JudgeReadReply(slave, reg, count, reply.data(), received, dest));
}

TransferStatus comm::WriteRegister(std::uint8_t slave, std::uint16_t reg, std::int32_t value)
{
    const auto request = frame::WriteRequest(slave, reg, value);
    std::array<std::uint8_t, frame::kWriteReplyCapacity> reply{};
    const std::size_t received = Exchange(request.data(), request.size(), reply.data(), reply.size(), kExchangeTimeout);
    return SettleLine(frame::JudgeWriteReply(request, reply.data(), received));
}

Clock::time_point comm::SendProbe(std::uint8_t slave, std::uint16_t reg, milliseconds replyTimeout)
{
    const auto request = frame::ReadRequest(slave, reg, 1);
    SerialPort* port = SerialLine::Instance().PortFor(this);
    if (!port)
        return Clock::now();  // the line is another user's: nothing goes on the wire
    const std::size_t written = port->Write(request.data(), request.size(), kExchangeTimeout);
    trace_.TraceFrame(LogFile::Sent, request.data(), written);
    return Clock::now() + std::min(replyTimeout, kExchangeTimeout);
}

// Bytes are taken one at a time and never past the frame's own length, so that
// a reply right behind it stays on the line for the next call.
std::vector<std::uint8_t> comm::NextProbeFrame(Clock::time_point deadline)
{
    SerialPort* port = SerialLine::Instance().PortFor(this);
    std::vector<std::uint8_t> frame;
    while (port && frame.size() < frame::kReadReplyCapacity) {
        const std::size_t expected = frame::ExpectedReplyLength(frame::kReadFunction, frame.data(), frame.size());
        if (expected != frame::kLengthUnknowable && expected != frame::kLengthNotYetKnown && frame.size() >= expected)
            break;
        milliseconds wait = RemainingTime(deadline);
        if (expected == frame::kLengthUnknowable)
            wait = std::min(wait, SilenceGap(framing_));
        std::uint8_t byte = 0;
        if (wait <= milliseconds::zero() || !port->ReadByte(byte, wait))
            break;
        frame.push_back(byte);
    }
    if (port)
        trace_.TraceFrame(LogFile::Received, frame.data(), frame.size());
    return frame;
}

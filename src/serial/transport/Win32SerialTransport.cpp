#include "serial/transport/Win32SerialTransport.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "platform/WideText.h"
#include "platform/Win32Error.h"

namespace {

constexpr DWORD kBufferSize = 4096;
// Waits and writes run in slices of this length, so that the port's timeouts
// stay the same from call to call and change only in a deadline's last
// slice: under wine each change is a round trip to its server.
constexpr DWORD kSliceMs = 50;

DWORD SliceMs(Win32SerialTransport::Clock::time_point deadline)
{
    return std::min(static_cast<DWORD>(RemainingMs(deadline)), kSliceMs);
}

BYTE ParityCode(LineSettings::Parity parity)
{
    switch (parity) {
    case LineSettings::Parity::Even: return EVENPARITY;
    case LineSettings::Parity::Odd: return ODDPARITY;
    case LineSettings::Parity::None: break;
    }
    return NOPARITY;
}

// Raw bytes at the given framing: no flow control, no character
// substitution, DTR and RTS off, parity checked as the meter's tools do.
void SetFraming(DCB& dcb, const LineSettings& settings)
{
    dcb.BaudRate = static_cast<DWORD>(settings.speed);
    dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
    dcb.Parity = ParityCode(settings.parity);
    dcb.StopBits = settings.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
}

// A port that another program holds refuses access; a folder would too.
Cause OpenErrorCause(DWORD error, const std::string& deviceText)
{
    Cause cause{.key = Cause::Key::PortOpenFailed, .system = Win32ErrorText(error)};
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        cause.key = Cause::Key::PortNotFound;
    else if (Win32SerialTransport::NamesComPort(deviceText) &&
             (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION))
        cause.key = Cause::Key::PortBusy;
    return cause;
}

}  // namespace

Win32SerialTransport::~Win32SerialTransport() { Close(); }

bool Win32SerialTransport::NamesComPort(const std::string& device)
{
    return device.size() > 3 && (device.compare(0, 3, "COM") == 0 || device.compare(0, 3, "com") == 0) &&
        std::all_of(device.begin() + 3, device.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::wstring Win32SerialTransport::DeviceName(const std::string& device)
{
    // Only COM1..COM9 have names of their own; every port has one under \\.\.
    const std::string name = NamesComPort(device) ? "\\\\.\\" + device : device;
    return WideFromUtf8(name);
}

bool Win32SerialTransport::Open(const std::string& deviceText)
{
    Close();
    // No sharing: the port is this program's while it is open.
    HANDLE handle = CreateFileW(DeviceName(deviceText).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        SetOpenFailure(OpenErrorCause(GetLastError(), deviceText));
        return false;
    }
    handle_ = handle;
    SetOpenFailure({});
    SetupComm(handle, kBufferSize, kBufferSize);
    PurgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    return true;
}

bool Win32SerialTransport::Configure(const LineSettings& settings)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle_, &dcb)) {
        SetOpenFailure({.key = Cause::Key::NotSerialDevice, .system = Win32ErrorText(GetLastError())});
        return false;
    }
    SetFraming(dcb, settings);
    if (!SetCommState(handle_, &dcb)) {
        SetOpenFailure({.key = Cause::Key::FramingRefused, .system = Win32ErrorText(GetLastError())});
        return false;
    }
    // A port without modem lines refuses these; that is harmless.
    EscapeCommFunction(handle_, CLRDTR);
    EscapeCommFunction(handle_, CLRRTS);
    return true;
}

void Win32SerialTransport::Close()
{
    if (handle_) {
        CloseHandle(handle_);
        handle_ = nullptr;
    }
    timeoutsKnown_ = false;
    pending_.clear();
}

bool Win32SerialTransport::Apply(const Timeouts& timeouts)
{
    if (timeoutsKnown_ && applied_ == timeouts)
        return true;
    COMMTIMEOUTS values{timeouts.readInterval, timeouts.readMultiplier, timeouts.readConstant, 0,
                        timeouts.writeConstant};
    timeoutsKnown_ = SetCommTimeouts(handle_, &values) != 0;
    applied_ = timeouts;
    return timeoutsKnown_;
}

bool Win32SerialTransport::Fill(unsigned long waitMs)
{
    COMSTAT status{};
    DWORD errors = 0;
    if (!IsOpen() || !Loss().empty())
        return false;
    if (!ClearCommError(handle_, &errors, &status))
        return Lost();
    if (status.cbInQue == 0 && waitMs == 0)
        return true;
    // Bytes already there: a read of exactly them ends at once, whatever the
    // timeouts. Else a read of one byte within T (0, 0, T) ends at the first
    // byte: MAXDWORD, MAXDWORD, T would too, but wine waits out the whole T
    // in that mode, and an interval time-out ends a read only a gap after
    // the reply.
    const DWORD want = status.cbInQue > 0 ? std::min(status.cbInQue, kBufferSize) : 1;
    if (status.cbInQue == 0 && !Apply(Timeouts{0, 0, waitMs, applied_.writeConstant}))
        return Lost();
    std::uint8_t buffer[kBufferSize];
    DWORD got = 0;
    if (!ReadFile(handle_, buffer, want, &got, nullptr))
        return Lost();
    pending_.insert(pending_.end(), buffer, buffer + got);
    return true;
}

// A port call that fails on an open handle is the device gone (an adapter
// pulled out, a driver that gave up), not a silence.
bool Win32SerialTransport::Lost()
{
    NoteLoss(Win32ErrorText(GetLastError()));
    return false;
}

bool Win32SerialTransport::WaitReadable(Clock::time_point deadline)
{
    while (pending_.empty() && IsOpen()) {
        const DWORD sliceMs = SliceMs(deadline);
        if (!Fill(sliceMs) || sliceMs == 0)
            break;
    }
    return !pending_.empty();
}

std::size_t Win32SerialTransport::ReadAvailable(std::uint8_t* buffer, std::size_t capacity)
{
    if (pending_.empty() && !Fill(0))
        return 0;
    const std::size_t count = std::min(capacity, pending_.size());
    std::copy_n(pending_.begin(), count, buffer);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

std::size_t Win32SerialTransport::WriteAll(const std::uint8_t* bytes, std::size_t size, Clock::time_point deadline)
{
    std::size_t written = 0;
    while (IsOpen() && Loss().empty() && written < size) {
        Timeouts timeouts = applied_;
        timeouts.writeConstant = std::max<DWORD>(SliceMs(deadline), 1);
        DWORD count = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - written, kBufferSize));
        if (!Apply(timeouts) || !WriteFile(handle_, bytes + written, chunk, &count, nullptr)) {
            Lost();
            break;
        }
        written += count;
        if (count == 0 && RemainingMs(deadline) == 0)
            break;
    }
    return written;
}

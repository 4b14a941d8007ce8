#pragma once
#include <cstdint>
#include <string>

// Why a port would not open or an operation failed, made where the failure
// is known and rendered in the reader's language only where it is shown
// (CauseText). The key names the kind; the fields are what its text needs,
// the others stay empty or 0.
struct Cause {
    enum class Key : std::uint8_t {
        None,  // no cause to tell: a success, or the message says it all

        // Opening the port: its device, a gateway, who holds it.
        PortNotFound,
        PortOpenFailed,      // any other reason the system gives
        AccessDenied,        // the user may not use the device
        AccessOutsideGroup,  // ... and the group that may is known
        PortBusy,            // the device itself says another program has it
        HeldByProcess,       // a lock file names the live process
        HeldByProgram,       // a lock (file) whose holder is not known
        LockFileNotRegular,  // something planted where the lock file goes
        HeldByConnection,    // another connection of this program has the line
        NotSerialDevice,
        SpeedRefused,
        FramingRefused,
        GatewayAddressWrong,
        HostNotFound,
        HostNotFoundInTime,
        GatewayRefused,
        GatewayUnreachable,

        // The port during an operation: its device went away.
        PortLost,
        PortLostMidWrite,  // ... and the meter may hold part of a Write

        // An exchange with a meter.
        MeterSilent,
        MeterSilentAtRegister,
        MeterLate,
        MeterLateAtRegister,
        AdapterEchoes,
        FunctionRefused,  // exception 1
        NoSuchRegister,   // exception 2
        ValueRefused,     // exception 3
        MeterFailure,     // exception 4
        MeterRefused,     // any other exception code

        // The operation itself.
        LogFileUnwritable,
        LogFolderUnwritable,
        Stopped,

        Count  // keys above; the table has one row for each
    };

    Key key = Key::None;
    std::string device{};   // the port's device or gateway text, once known
    std::string system{};   // the system's own words
    std::string path{};     // a lock file, a log file or folder
    std::string process{};  // the name of the process holding the port
    std::string group{};    // the group whose members may use the device
    int meter = 0;          // the meter's communication address
    std::uint16_t reg = 0;
    int code = 0;  // the meter's exception code
    long pid = 0;
    int speed = 0;  // bit/s
    long long lateMs = 0;
    long long allowedMs = 0;

    explicit operator bool() const { return key != Key::None; }
    friend bool operator==(const Cause&, const Cause&) = default;
};

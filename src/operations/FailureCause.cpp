#include "operations/FailureCause.h"

#include <cstdint>
#include <optional>

#include "document/Cglt30_loaderDoc.h"

namespace {

using Key = Cause::Key;

// The meters' exception codes, as the register protocol defines them.
Key RefusalKey(int code)
{
    switch (code) {
    case 1: return Key::FunctionRefused;
    case 2: return Key::NoSuchRegister;
    case 3: return Key::ValueRefused;
    case 4: return Key::MeterFailure;
    default: return Key::MeterRefused;
    }
}

Cause LogFileCause(const Cglt30_loaderDoc& doc)
{
    if (!doc.m_logFilePath.empty())
        return {.key = Key::LogFileUnwritable, .path = doc.m_logFilePath};
    return {.key = Key::LogFolderUnwritable, .path = doc.m_logFolder};
}

// A meter whose replies came late before is likely doing so still: that is
// what the user can act on, more than that a reply did not come in time.
Cause Unanswered(const Cglt30_loaderDoc& doc, std::optional<std::uint16_t> reg)
{
    const auto late = doc.Link().MeterLateness();
    Cause cause{.meter = doc.commAddress, .reg = reg.value_or(0)};
    if (late.count() == 0) {
        cause.key = reg ? Key::MeterSilentAtRegister : Key::MeterSilent;
        return cause;
    }
    cause.key = reg ? Key::MeterLateAtRegister : Key::MeterLate;
    cause.lateMs = late.count();
    cause.allowedMs = comm::kExchangeTimeout.count();
    return cause;
}

// The device, not the meter: and a Write cut off half-way must be made again.
Cause PortLostCause(TransferStatus status, const Cglt30_loaderDoc& doc)
{
    Cause cause = doc.Link().PortLoss();
    cause.key = status.MayBePartlyWritten() ? Key::PortLostMidWrite : Key::PortLost;
    cause.meter = doc.commAddress;
    return cause;
}

}  // namespace

Cause FailureCause(TransferStatus status, const Cglt30_loaderDoc& doc)
{
    using Kind = TransferStatus::Kind;
    switch (status.kind()) {
    case Kind::Ok: return {};
    case Kind::Stopped: return {.key = Key::Stopped};
    case Kind::NoReply:
        if (doc.Link().ConnectFailure())
            return doc.Link().ConnectFailure();
        return Unanswered(doc, std::nullopt);
    case Kind::PortLost: return PortLostCause(status, doc);
    case Kind::UnusableReply:
        if (doc.Link().AdapterEchoesUnasked())
            return {.key = Key::AdapterEchoes, .meter = doc.commAddress, .reg = status.Register()};
        return Unanswered(doc, status.Register());
    case Kind::LogFileUnwritable: return LogFileCause(doc);
    case Kind::NoLogData:
    case Kind::LogInfoUnreadable:
    case Kind::MeterLogging: return {};
    case Kind::Exception: break;
    }
    const int code = status.ExceptionCode();
    return {.key = RefusalKey(code), .meter = doc.commAddress, .reg = status.Register(), .code = code};
}

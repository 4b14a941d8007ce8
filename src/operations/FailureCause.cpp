#include "operations/FailureCause.h"

#include <cstdint>
#include <cstdio>

#include "document/Cglt30_loaderDoc.h"

namespace {

// The meters' exception codes, as the register protocol defines them.
const char* ExceptionName(std::uint32_t code)
{
    switch (code) {
    case 1: return " (function not supported)";
    case 2: return " (no such register)";
    case 3: return " (value not allowed)";
    case 4: return " (meter failure)";
    default: return "";
    }
}

std::string Meter(const Cglt30_loaderDoc& doc) { return "meter " + std::to_string(doc.commAddress); }

std::string Register(std::uint16_t reg)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(reg));
    return text;
}

std::string LogFileCause(const Cglt30_loaderDoc& doc)
{
    if (!doc.m_logFilePath.empty())
        return doc.m_logFilePath + ": could not be written";
    return doc.m_logFolder + ": no log file could be made there";
}

// A meter whose replies came late before is likely doing so still: that is
// what the user can act on, more than that a reply did not come in time.
std::string Unanswered(const Cglt30_loaderDoc& doc, const std::string& what)
{
    const auto late = doc.Link().MeterLateness();
    if (late.count() == 0)
        return Meter(doc) + " did not answer" + what;
    return Meter(doc) + " answers late (up to " + std::to_string(late.count()) + " ms after a request, " +
        std::to_string(comm::kExchangeTimeout.count()) + " ms allowed): no reply" +
        (what.empty() ? what : " to" + what) + " in time";
}

// The device, not the meter: and a Write cut off half-way must be made again.
std::string PortLostCause(TransferStatus status, const Cglt30_loaderDoc& doc)
{
    const std::string lost = "port lost (" + doc.Link().PortLoss() + ")";
    if (!status.MayBePartlyWritten())
        return lost + ": check the adapter and its cable";
    return lost + ": " + Meter(doc) + " may be partly written; write it again once the port is back";
}

}  // namespace

std::string FailureCause(TransferStatus status, const Cglt30_loaderDoc& doc)
{
    using Kind = TransferStatus::Kind;
    switch (status.kind()) {
    case Kind::Ok: return {};
    case Kind::Stopped: return "stopped on request before the end";
    case Kind::NoReply:
        if (!doc.Link().ConnectFailure().empty())
            return doc.Link().ConnectFailure();
        return Unanswered(doc, "");
    case Kind::PortLost: return PortLostCause(status, doc);
    case Kind::UnusableReply:
        if (doc.Link().AdapterEchoesUnasked())
            return Meter(doc) + " did not answer register " + Register(status.Register()) +
                ": the adapter hands back what it sends, though echo is set off (use echo auto)";
        return Unanswered(doc, " register " + Register(status.Register()));
    case Kind::LogFileUnwritable: return LogFileCause(doc);
    case Kind::NoLogData:
    case Kind::LogInfoUnreadable:
    case Kind::MeterLogging: return {};
    case Kind::Exception: break;
    }
    const std::uint32_t code = status.ExceptionCode();
    return Meter(doc) + " refused register " + Register(status.Register()) + ": exception " + std::to_string(code) +
        ExceptionName(code);
}

/*
 * Maps a transfer status to its message from the string table, adding register and exception
 * numbers in hexadecimal where the kind calls for them. One register gets a message of its own,
 * checked before the kinds are told apart.
 */
#include "operations/TransferStatusMessage.h"

#include <cstdint>
#include <cstdio>

#include "resources/StringTable.h"

namespace {

constexpr std::uint16_t kSettingModeRegister = 0x0999;

// Lower-case hexadecimal without prefix or leading zeros.
std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

std::string Text(int id) { return strings::LoadString(id); }

}  // namespace

std::string TransferStatusMessage(TransferStatus s)
{
    using Kind = TransferStatus::Kind;
    // The register is compared for these two kinds only; other kinds go straight to the switch.
    const bool hasRegister = s.kind() == Kind::UnusableReply || s.kind() == Kind::Exception;
    if (hasRegister && s.Register() == kSettingModeRegister)
        return Text(strings::CannotEnterSettingMode);
    switch (s.kind()) {
    case Kind::Ok: return Text(strings::CompletedNormally);
    case Kind::NoReply:
    case Kind::Stopped: return Text(strings::EndedAbnormally);
    case Kind::PortLost: return Text(strings::PortLost);
    case Kind::UnusableReply: return Text(strings::NoReplyAtAddress) + Hex(s.Register());
    case Kind::LogFileUnwritable: return Text(strings::LogFileCannotBeCreated);
    case Kind::NoLogData: return Text(strings::NoLogData);
    case Kind::LogInfoUnreadable: return Text(strings::LogInfoUnreadable);
    case Kind::MeterLogging: return Text(strings::MeterLogging);
    case Kind::Exception: break;
    }
    // Only an exception gets here: code 2 at register 0x0010 puts "2" after the opening text and
    // "10" after the address text.
    return Text(strings::ErrorReplyOpen) + Hex(s.ExceptionCode()) + Text(strings::ErrorReplyAddress) +
        Hex(s.Register());
}

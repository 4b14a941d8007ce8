/*
 * Picks the string table text for a final status. The first test that matches wins, so the order
 * matters: exact values, the setting mode register, missing replies, flag bits, and last the
 * exception reply with its code and address in hexadecimal.
 */
#include "operations/TransferStatusMessage.h"

#include <cstdint>
#include <cstdio>

#include "resources/StringTable.h"

namespace {

constexpr TransferStatus kSettingModeRegister = 0x0999;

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
    const std::uint32_t low = s & 0xFFFF;
    if (s == transfer::kSuccess)
        return Text(strings::CompletedNormally);
    if (s == transfer::kNoReply)
        return Text(strings::EndedAbnormally);
    // Comes before the tests of the high half, so a missing reply and a refusal at this register
    // give the same message.
    if (low == kSettingModeRegister)
        return Text(strings::CannotEnterSettingMode);
    if (transfer::IsNoUsableReply(s))
        return Text(strings::NoReplyAtAddress) + Hex(low);
    if (s & transfer::kLogFileUnwritable)
        return Text(strings::LogFileCannotBeCreated);
    if (s & transfer::kNoLogData)
        return Text(strings::NoLogData);
    if (s & transfer::kLogInfoUnreadable)
        return Text(strings::LogInfoUnreadable);
    if (s & transfer::kMeterLogging)
        return Text(strings::MeterLogging);
    // The high half as a signed number: the meter's exception code.
    const auto code = static_cast<std::uint32_t>(static_cast<std::int32_t>(s) >> 16);
    // 0x00020010 shows code 2 and address 10.
    return Text(strings::ErrorReplyOpen) + Hex(code) + Text(strings::ErrorReplyAddress) + Hex(low);
}

#pragma once
#include <cstdint>

// How a register exchange, a group transfer or a whole operation ended: its
// kind and, for a reply that came but could not be used or a refusal, the
// register as the meter knows it (0..0xFFFF) and the meter's exception code.
// It converts to true when the transfer did not succeed, so that
// `if (const TransferStatus status = ...)` reads as "if it failed".
//
// Word() is the 32-bit number the loader has always shown for a result and
// that its messages take their numbers from: 0 is success; 0xFFFFFFFF no
// reply at all, and a stop as well; 0xFFFF0000 + register a reply that was no
// use; code * 0x10000 + register a refusal; single high bits the log cases. A
// register from 0x8000 on goes in as it is (the word once carried it
// sign-extended, which is why such registers could not be used); one below is
// where it always was. The word is for showing: tell results apart by kind.
class TransferStatus {
public:
    enum class Kind : std::uint8_t {
        Ok,
        NoReply,            // fewer than 5 bytes; or the port would not open
        PortLost,           // the device went away while open: no meter's silence
        UnusableReply,      // a reply came, but damaged, out of place or not for the request; with its register
        Exception,          // the meter refused; with its register and code
        Stopped,            // a stop was asked for and the operation ended early
        LogFileUnwritable,  // log acquisition: the CSV cannot be made or written
        NoLogData,          // log acquisition: nothing to read
        LogInfoUnreadable,  // log acquisition: the status or the log header could not be read
        MeterLogging,       // status register bit 3: the meter is busy logging
    };

    constexpr TransferStatus() = default;
    // A kind that carries no register (neither UnusableReply nor Exception).
    explicit constexpr TransferStatus(Kind kind) : kind_(kind) {}
    static constexpr TransferStatus UnusableReply(std::uint16_t reg) { return {Kind::UnusableReply, 0, reg}; }
    static constexpr TransferStatus Exception(std::uint8_t code, std::uint16_t reg)
    {
        return {Kind::Exception, code, reg};
    }
    // The port lost while a Write had begun to change the meter's settings.
    static constexpr TransferStatus PortLostMidWrite() { return {Kind::PortLost, kPartlyWritten, 0}; }

    constexpr Kind kind() const { return kind_; }
    // The register of an unusable reply or a refusal; 0 for the other kinds.
    constexpr std::uint16_t Register() const { return reg_; }
    // The meter's exception code of a refusal; 0 for the other kinds.
    constexpr std::uint8_t ExceptionCode() const { return kind_ == Kind::Exception ? code_ : 0; }
    constexpr bool Succeeded() const { return kind_ == Kind::Ok; }
    // A lost port's: the meter may hold part of the settings only.
    constexpr bool MayBePartlyWritten() const { return kind_ == Kind::PortLost && code_ == kPartlyWritten; }
    // True when the transfer did not succeed, as the word is then not 0.
    explicit constexpr operator bool() const { return !Succeeded(); }

    constexpr std::uint32_t Word() const
    {
        switch (kind_) {
        case Kind::Ok: return 0x00000000;
        case Kind::NoReply:
        case Kind::PortLost:
        case Kind::Stopped: return 0xFFFFFFFF;  // a stop has always shown as an abnormal end
        case Kind::UnusableReply: return 0xFFFF0000u | reg_;
        case Kind::Exception: return static_cast<std::uint32_t>(code_) << 16 | reg_;
        case Kind::LogFileUnwritable: return 0x08000000;
        case Kind::NoLogData: return 0x10000000;
        case Kind::LogInfoUnreadable: return 0x20000000;
        case Kind::MeterLogging: return 0x40000000;
        }
        return 0xFFFFFFFF;
    }

    friend constexpr bool operator==(const TransferStatus&, const TransferStatus&) = default;

private:
    constexpr TransferStatus(Kind kind, std::uint8_t code, std::uint16_t reg) : kind_(kind), code_(code), reg_(reg) {}

    // Four bytes, so that an atomic status needs no lock: a lost port's mark
    // shares the byte of the exception code.
    static constexpr std::uint8_t kPartlyWritten = 1;

    Kind kind_ = Kind::Ok;
    std::uint8_t code_ = 0;
    std::uint16_t reg_ = 0;
};

namespace transfer {

constexpr TransferStatus kSuccess{};
constexpr TransferStatus kNoReply{TransferStatus::Kind::NoReply};
constexpr TransferStatus kStopped{TransferStatus::Kind::Stopped};
constexpr TransferStatus kPortLost{TransferStatus::Kind::PortLost};
constexpr TransferStatus kLogFileUnwritable{TransferStatus::Kind::LogFileUnwritable};
constexpr TransferStatus kNoLogData{TransferStatus::Kind::NoLogData};
constexpr TransferStatus kLogInfoUnreadable{TransferStatus::Kind::LogInfoUnreadable};
constexpr TransferStatus kMeterLogging{TransferStatus::Kind::MeterLogging};

constexpr TransferStatus NoUsableReply(std::uint16_t reg) { return TransferStatus::UnusableReply(reg); }
constexpr TransferStatus Exception(std::uint8_t code, std::uint16_t reg)
{
    return TransferStatus::Exception(code, reg);
}

// No reply, or none that could be used: the only results the retry layer repeats.
constexpr bool IsNoUsableReply(TransferStatus s)
{
    return s.kind() == TransferStatus::Kind::NoReply || s.kind() == TransferStatus::Kind::UnusableReply;
}

}  // namespace transfer

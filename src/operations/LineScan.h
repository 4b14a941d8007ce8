#pragma once
#include <bitset>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "serial/exchange/comm.h"

// Finds what answers on a line, one read of the status word per address, the
// addresses probed in ascending order. Every probe reads the same register and
// a CRC-checked reply names its slave, so a reply is credited to the address
// it names: an answer that comes after its probe gave up is still its own
// address's and never the probed one's, and a silent probe needs no wait for
// a quiet line. Only bytes that no address can claim cost that wait, after
// which the address is probed once more.
class LineScan {
public:
    // What answered at an address: its kind, and the text shown for it, such as
    // "status 0x00000000" or, for an answer that came after its probe, "exception 2 (late)".
    // The status word comes with a status reply, the code with an exception.
    struct Answer {
        enum class Kind { Status, Logging, Exception, Unusable };
        Kind kind;
        bool late = false;
        std::string text;
        std::int32_t code = 0;
    };
    using Report = std::function<void(std::uint8_t address, const Answer& answer)>;

    LineScan(comm& line, std::chrono::milliseconds probeTime, Report report)
        : line_(line), probeTime_(probeTime), report_(std::move(report))
    {}

    void Probe(std::uint8_t address);

private:
    // How one request ended: its own answer, silence, or a frame no address can claim.
    struct Attempt {
        std::optional<Answer> answer;
        std::size_t unclaimed = 0;  // bytes of that frame
    };
    struct Credit {
        std::uint8_t address;
        Answer answer;
    };

    Attempt Request(std::uint8_t address);
    std::optional<Credit> Claim(const std::vector<std::uint8_t>& frame);

    comm& line_;
    std::chrono::milliseconds probeTime_;
    Report report_;
    std::bitset<256> owed_;  // addresses probed whose answer has not come
};

#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ostream>

#include "serial/protocol/TransferStatus.h"

// The tests name a result by the word the loader shows for it (0xFFFF0611: no
// usable reply to 0x0611), as the meters' manuals and the messages do. A word
// cannot tell a stop from a silent meter: compare with transfer::kStopped for that.
inline bool operator==(TransferStatus status, std::uint32_t word) { return status.Word() == word; }

// How gtest shows a result that was not the one expected.
inline void PrintTo(TransferStatus status, std::ostream* out)
{
    // In the order of TransferStatus::Kind.
    static constexpr const char* kKinds[] = {"ok",
                                             "no reply",
                                             "port lost",
                                             "unusable reply",
                                             "exception",
                                             "stopped",
                                             "log file unwritable",
                                             "no log data",
                                             "log info unreadable",
                                             "meter logging"};
    static_assert(std::size(kKinds) == static_cast<std::size_t>(TransferStatus::Kind::MeterLogging) + 1);
    *out << kKinds[static_cast<int>(status.kind())] << " (0x" << std::hex << status.Word() << std::dec << ")";
}

inline std::ostream& operator<<(std::ostream& out, TransferStatus status)
{
    PrintTo(status, &out);
    return out;
}

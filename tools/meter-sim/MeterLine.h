#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "FaultPlan.h"
#include "RegisterBank.h"
#include "RequestRecorder.h"

// The meters sharing one line. Each request goes to the meter at its slave
// address; a request for an address nobody has stays unanswered, and address 0
// is a broadcast that every meter applies without answering.
class MeterLine {
public:
    struct Reply {
        std::vector<std::uint8_t> bytes;
        std::chrono::milliseconds delay{0};
        // A meter that repeats itself sends the same bytes once more after this gap.
        std::optional<std::chrono::milliseconds> repeatAfter;
    };

    MeterLine(std::map<std::uint8_t, RegisterBank>& meters, FaultPlan& faults, RequestRecorder& recorder)
        : meters_(meters), faults_(faults), recorder_(recorder)
    {}

    // Takes one request with a good CRC; returns the reply to send, if any.
    std::optional<Reply> Handle(const std::vector<std::uint8_t>& request);

private:
    std::optional<Reply> Answer(RegisterBank& meter, const std::vector<std::uint8_t>& request);
    void Broadcast(const std::vector<std::uint8_t>& request);

    std::map<std::uint8_t, RegisterBank>& meters_;
    FaultPlan& faults_;
    RequestRecorder& recorder_;
};

#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One frame on the line, or the lack of one, as the traffic view and
// `vmr24ctl --traffic` show it.
struct TrafficEvent {
    enum class Kind {
        Request,    // sent by this program
        Reply,      // the answer to the request before it
        Exception,  // the meter refused the request before it
        Damaged,    // a frame whose check does not hold
        NoReply,    // nothing came in time
        Late,       // a frame that answers no request in progress: drained
        LateUsed,   // the answer to a request whose time ran out, come before a catch-up read's: taken
    };

    std::chrono::system_clock::time_point time;
    Kind kind = Kind::Request;
    std::uint8_t address = 0;  // the meter the frame is for or from (the one asked, when that cannot be told)
    std::vector<std::uint8_t> bytes;
    std::string meaning;  // "read 0x0111 → 4", "no reply after 200 ms", ...
    std::optional<std::chrono::microseconds> roundTrip;  // replies: request's first byte out to reply's last byte in

    bool IsSent() const { return kind == Kind::Request; }
};

#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "serial/transport/LineTransport.h"

// A line whose bytes come in chunks as a script says: each read hands over
// the next chunk (or as much of it as fits); once they are spent the line is
// silent. What is written is taken and dropped.
class ScriptedTransport final : public LineTransport {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit ScriptedTransport(std::vector<Bytes> chunks);

    bool Open(const std::string&) override { return true; }
    bool Configure(const LineSettings&) override { return true; }
    bool WaitReadable(Clock::time_point) override { return !chunks_.empty(); }
    std::size_t ReadAvailable(std::uint8_t* buffer, std::size_t capacity) override;
    std::size_t WriteAll(const std::uint8_t*, std::size_t size, Clock::time_point) override { return size; }

    bool Spent() const { return chunks_.empty(); }

private:
    std::deque<Bytes> chunks_;
};

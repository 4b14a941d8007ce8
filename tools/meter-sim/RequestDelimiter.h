#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Cuts the byte stream from the master into request frames. A request's
// length follows from its function byte; bytes that cannot begin a request
// with a good CRC are dropped one by one until the stream is in step again,
// and a silence drops a half-received frame.
class RequestDelimiter {
public:
    void Append(const std::uint8_t* bytes, std::size_t size);
    std::optional<std::vector<std::uint8_t>> NextRequest();
    void Silence() { pending_.clear(); }
    bool HasPartialRequest() const { return !pending_.empty(); }

private:
    std::vector<std::uint8_t> pending_;
};

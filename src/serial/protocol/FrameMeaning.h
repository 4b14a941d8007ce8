#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a frame of the register protocol says, in the words the traffic view
// shows: "read 0x0111", "read 0x0100 ×13", "write 0x0999 = 1".
namespace frame_meaning {

std::string OfRequest(const std::vector<std::uint8_t>& request);
// A reply that answers the request: "read 0x0111 → 4", "read 0x0100 → 1, 2, 3",
// "write 0x0999 = 1", "exception 2".
std::string OfAnswer(const std::vector<std::uint8_t>& request, const std::vector<std::uint8_t>& reply);

}  // namespace frame_meaning

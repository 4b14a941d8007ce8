#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Addresses as a list a user reads and types, ascending, each run of
// neighbours as LOW-HIGH: {1, 2, 3, 5} gives "1-3,5", ready for --address.
std::string AddressListText(std::vector<std::int32_t> addresses);

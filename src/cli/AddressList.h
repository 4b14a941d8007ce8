#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CommandLine;
struct PortOptions;

// The meters of one command, such as "1-8,12,20-22": addresses 1..255 in the
// order given. An address given twice is refused rather than merged: in a list
// typed by hand it is more likely a slip than a wish to write a meter twice.
// On refusal `error` says what is wrong.
std::optional<std::vector<std::int32_t>> ParseAddressList(std::string_view text, std::string& error);

// The port options of a command whose --address takes a LIST; the meters go to
// `addresses` (empty without --address), and one meter is also the port's
// address. On refusal `error` says what is wrong.
std::optional<PortOptions> PortOptionsWithList(const CommandLine& line, bool addressRequired,
                                               std::vector<std::int32_t>& addresses, std::string& error);

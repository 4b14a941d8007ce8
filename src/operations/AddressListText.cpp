/*
 * Sorts its own copy of the addresses, then joins them run by run into one text.
 */
#include "operations/AddressListText.h"

#include <algorithm>

std::string AddressListText(std::vector<std::int32_t> addresses)
{
    std::ranges::sort(addresses);
    std::string text;
    for (std::size_t first = 0; first < addresses.size();) {
        std::size_t last = first;
        // A repeated address ends a run, so {1, 1, 2} gives "1,1-2".
        while (last + 1 < addresses.size() && addresses[last + 1] == addresses[last] + 1)
            ++last;
        text += (text.empty() ? "" : ",") + std::to_string(addresses[first]) +
            (last > first ? "-" + std::to_string(addresses[last]) : "");
        first = last + 1;
    }
    return text;
}

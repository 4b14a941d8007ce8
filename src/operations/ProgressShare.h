#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// A long job's progress as the windows show it beside their bars (UTF-8):
// the share of `total` done, in whole percent, and once a whole percent is
// done the local time it should end, "45 %  終了予定 10:42:13" (an end foreseen
// from less, the first exchange or two, would be far off). A count beyond the
// total shows as all done; a total of 0 is nothing done yet.
std::string ProgressShareText(std::int64_t done, std::int64_t total, std::chrono::system_clock::time_point start,
                              std::chrono::system_clock::time_point now);

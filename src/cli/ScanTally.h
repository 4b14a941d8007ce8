#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "operations/LineScan.h"

namespace cli {

// What a scan has found so far: the meters (addresses that answered with their
// status word, logging or not) and how many answers of each kind came.
class ScanTally {
public:
    void Count(std::uint8_t address, const LineScan::Answer& answer);

    int Answered() const { return answered_; }
    // The meters as an address list for --address, such as "1-24,26-31".
    std::string MeterList() const;
    // The closing lines: the meter list, then the count of each kind of answer.
    std::string Summary() const;

private:
    std::vector<std::int32_t> meters_;
    std::array<int, 4> kinds_{};  // by LineScan::Answer::Kind
    int late_ = 0;
    int answered_ = 0;
};

}  // namespace cli

#pragma once
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "serial/protocol/TransferStatus.h"

class Cglt30_loaderDoc;

namespace cli {

// How one meter fared in a command over several meters.
struct MeterResult {
    bool succeeded = false;
    std::string message;  // the loader's message, or why the meter's file could not be saved
    std::string cause;    // what made the operation fail, when the message does not say
    std::string file;     // the file a success made, if any

    static MeterResult From(TransferStatus status, const Cglt30_loaderDoc& doc, std::string file = {});
};

// Takes the result of the meter at the given index of the list as it ends:
// prints it at once; false when that failed, as nobody would see the rest.
using MeterReport = std::function<bool(std::size_t meter, MeterResult result)>;

// Runs `line`, which works on the meters of the list and reports each one's
// result as it ends (from one thread at a time), in any order; then the
// summary table follows, in the order of the list. kSuccess only when every
// meter succeeded.
int RunOnLine(const std::vector<std::int32_t>& addresses, const std::function<void(const MeterReport&)>& line,
              std::ostream& out, std::ostream& err);

// Runs the operation on each meter in turn. Each meter's result is printed on
// out as it ends and a failed meter does not stop the others; a summary table
// follows. kSuccess only when every meter succeeded; a failed write to out
// stops before the next meter, as nobody would see what it did.
int RunOnEachMeter(const std::vector<std::int32_t>& addresses,
                   const std::function<MeterResult(std::int32_t address)>& operation, std::ostream& out,
                   std::ostream& err);

}  // namespace cli

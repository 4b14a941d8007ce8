#pragma once
#include <cstddef>
#include <functional>
#include <span>
#include <stop_token>

#include "document/Cglt30_loaderDoc.h"

// Writes the settings of `settings` to every meter of a line at once. Each
// meter (a document for its address) gets exactly the frames of a Write of
// its own, in the same order, never sooner than its pause after its previous
// reply; while one meter pauses, the line carries the others' exchanges. A
// meter that fails ends its own Write as a Write ends and the others go on; a
// stop ends every meter's Write the way a stopped Write ends.
//
// `settings` opens its link's port and closes it at the end;
// the meters' links use its connection. Each meter's result is left in
// its transferStatus, and `meterEnded` is told its index as it ends, on the
// calling thread.
void WriteToLine(Cglt30_loaderDoc& settings, std::span<Cglt30_loaderDoc* const> meters, std::stop_token stop,
                 const std::function<void(std::size_t meter)>& meterEnded);

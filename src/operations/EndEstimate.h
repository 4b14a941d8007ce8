#pragma once
#include <chrono>
#include <optional>

// When work that began at `start` should end, `done` (0..1) of it finished by
// `now`: the time taken so far spread over the work done, carried on to the
// whole. Not yet known before any work is done.
std::optional<std::chrono::system_clock::time_point>
EstimatedEnd(double done, std::chrono::system_clock::time_point start, std::chrono::system_clock::time_point now);

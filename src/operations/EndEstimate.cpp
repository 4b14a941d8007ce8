#include "operations/EndEstimate.h"

std::optional<std::chrono::system_clock::time_point>
EstimatedEnd(double done, std::chrono::system_clock::time_point start, std::chrono::system_clock::time_point now)
{
    using Duration = std::chrono::system_clock::duration;
    if (!(done > 0.0) || now <= start)  // a share of nothing (NaN) is no work done either
        return std::nullopt;
    return start + std::chrono::duration_cast<Duration>((now - start) / done);
}

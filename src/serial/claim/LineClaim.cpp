/*
 * Hands a line from claim to claim, emptying the source so that only one releases it.
 */
#include "serial/claim/LineClaim.h"

#include <utility>

LineClaim::LineClaim(LineClaim&& other) noexcept : line_(std::exchange(other.line_, nullptr)) {}

LineClaim& LineClaim::operator=(LineClaim&& other) noexcept
{
    if (this != &other) {
        Reset();
        line_ = std::exchange(other.line_, nullptr);
    }
    return *this;
}

void LineClaim::Reset()
{
    // Nulled first, so a repeated Reset does nothing.
    if (line_)
        std::exchange(line_, nullptr)->Release();
}

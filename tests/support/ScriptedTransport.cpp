/*
 * Serves queued chunks front first; a chunk larger than the caller's buffer keeps its tail for the
 * next read, and one read never joins two chunks.
 */
#include "ScriptedTransport.h"

#include <algorithm>

ScriptedTransport::ScriptedTransport(std::vector<Bytes> chunks) : chunks_(chunks.begin(), chunks.end()) {}

std::size_t ScriptedTransport::ReadAvailable(std::uint8_t* buffer, std::size_t capacity)
{
    if (chunks_.empty())
        return 0;
    Bytes& chunk = chunks_.front();
    const std::size_t n = std::min(capacity, chunk.size());
    std::copy_n(chunk.begin(), n, buffer);
    chunk.erase(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    if (chunk.empty())
        chunks_.pop_front();
    return n;
}

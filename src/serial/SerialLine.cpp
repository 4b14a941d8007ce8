/*
 * Grants one claim at a time through a flag guarded by a mutex.
 */
#include "serial/SerialLine.h"

#include "serial/LineClaim.h"

SerialLine& SerialLine::Shared()
{
    static SerialLine line;
    return line;
}

LineClaim SerialLine::Claim()
{
    std::lock_guard lock(mutex_);
    if (claimed_)
        return LineClaim();
    claimed_ = true;
    return LineClaim(*this);
}

void SerialLine::Release()
{
    // Done while still claimed, so the next claimant meets no old input.
    held_.port.Close();
    held_.input.Clear();
    std::lock_guard lock(mutex_);
    claimed_ = false;
}

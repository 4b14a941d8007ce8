/*
 * Guards the claimed flag with a mutex; the transport and input are touched without it, relying on
 * the single claim.
 */
#include "serial/exchange/SerialLine.h"

#include "serial/claim/LineClaim.h"
#include "serial/transport/TransportBackends.h"

SerialLine::SerialLine() : makeTransport_(&MakeTransport) {}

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

bool SerialLine::Open(const std::string& deviceText)
{
    Close();
    held_.transport = makeTransport_(deviceText);
    open_ = held_.transport->Open(deviceText);
    return open_;
}

void SerialLine::Close()
{
    open_ = false;
    held_.transport.reset();
    held_.input.Clear();
}

void SerialLine::Release()
{
    // Closing must come before the flag is cleared, or a new claimant could open the port and have
    // it closed under it.
    Close();
    std::lock_guard lock(mutex_);
    claimed_ = false;
}

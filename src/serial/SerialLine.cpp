#include "serial/SerialLine.h"

SerialLine& SerialLine::Instance()
{
    static SerialLine line;
    return line;
}

bool SerialLine::Claim(const void* user)
{
    std::lock_guard lock(mutex_);
    if (holder_ && holder_ != user)
        return false;
    holder_ = user;
    return true;
}

void SerialLine::Release(const void* user)
{
    std::lock_guard lock(mutex_);
    if (holder_ != user)
        return;
    held_.port.Close();
    held_.input.Clear();
    holder_ = nullptr;
}

SerialLine::Held* SerialLine::HeldBy(const void* user)
{
    std::lock_guard lock(mutex_);
    return holder_ == user ? &held_ : nullptr;
}

#include "shell/LineUse.h"

#include <utility>

void LineUse::SetOperation(const QObject* frame, bool running)
{
    if (running == m_operations.contains(frame))
        return;
    if (running)
        m_operations.insert(frame);
    else
        m_operations.remove(frame);
    emit Changed();
}

void LineUse::SetMonitor(Monitor state)
{
    if (std::exchange(m_monitor, state) != state)
        emit Changed();
}

void LineUse::SetLineJob(bool working)
{
    if (std::exchange(m_lineJob, working) != working)
        emit Changed();
}

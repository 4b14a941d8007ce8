/*
 * Records the users of the line separately by sort and emits Changed only when a record really
 * alters, so repeated reports wake no listener.
 */
#include "shell/LineUse.h"

#include <utility>

#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"

void LineUse::SetOperation(const QObject* frame, const QString& what)
{
    // value() gives an empty name for an unknown frame, so ending an operation that was not
    // recorded changes nothing.
    if (m_operations.value(frame) == what)
        return;
    if (what.isEmpty())
        m_operations.remove(frame);
    else
        m_operations.insert(frame, what);
    emit Changed();
}

void LineUse::SetMonitor(Monitor state)
{
    if (std::exchange(m_monitor, state) != state)
        emit Changed();
}

void LineUse::SetLineJob(const QString& what)
{
    if (std::exchange(m_lineJob, what) != what)
        emit Changed();
}

QString LineUse::Holder() const
{
    // The monitor is named before any operation, and an operation before the line window's job.
    if (m_monitor != Monitor::Off)
        return messagebox::Text(strings::MonitorTitle);
    if (!m_operations.isEmpty())
        return m_operations.first();
    if (!m_lineJob.isEmpty())
        return messagebox::Text(strings::LineHeldByLineWindow).arg(m_lineJob);
    return {};
}

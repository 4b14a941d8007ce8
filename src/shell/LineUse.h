#pragma once
#include <QObject>
#include <QSet>

// Who uses the line of this process: an operation of a document, the monitor
// (running, or winding down after a stop until its last exchange has ended)
// or a job of the line window. Each user says here when it starts and ends;
// the frames, the monitor, the line window and the views hear of every
// change instead of asking each other.
class LineUse : public QObject {
    Q_OBJECT
public:
    enum class Monitor { Off, Running, WindingDown };

    // A document's operation, known by its frame, holds the line or no longer does.
    void SetOperation(const QObject* frame, bool running);
    void SetMonitor(Monitor state);
    void SetLineJob(bool working);

    bool InUse() const { return OperationsOrMonitor() || m_lineJob; }
    // The documents or the monitor hold the line: what the line window must leave alone.
    bool OperationsOrMonitor() const { return !m_operations.isEmpty() || m_monitor != Monitor::Off; }
    bool IsOperationRunning(const QObject* frame) const { return m_operations.contains(frame); }
    bool AnyOperationRunning() const { return !m_operations.isEmpty(); }
    bool MonitorRunning() const { return m_monitor == Monitor::Running; }
    bool IsMonitorWindingDown() const { return m_monitor == Monitor::WindingDown; }
    bool IsLineJobWorking() const { return m_lineJob; }

signals:
    void Changed();

private:
    QSet<const QObject*> m_operations;
    Monitor m_monitor = Monitor::Off;
    bool m_lineJob = false;
};

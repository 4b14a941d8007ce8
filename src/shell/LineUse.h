#pragma once
#include <QMap>
#include <QObject>
#include <QString>

// Who uses the line of this process: an operation of a document, the monitor
// (running, or winding down after a stop until its last exchange has ended)
// or a job of the line window. Each user says here when it starts and ends;
// the frames, the monitor, the line window and the views hear of every
// change instead of asking each other. Each user is named, so that the
// window can say who holds the line.
class LineUse : public QObject {
    Q_OBJECT
public:
    enum class Monitor { Off, Running, WindingDown };

    // A document's operation, known by its frame, holds the line (named
    // `what`) or, with an empty name, no longer does.
    void SetOperation(const QObject* frame, const QString& what);
    void SetMonitor(Monitor state);
    // The line window's job, by its name; empty when it has none.
    void SetLineJob(const QString& what);

    bool InUse() const { return OperationsOrMonitor() || IsLineJobWorking(); }
    // Who holds the line, in the user's words; empty while nobody does.
    QString Holder() const;
    // The documents or the monitor hold the line: what the line window must leave alone.
    bool OperationsOrMonitor() const { return !m_operations.isEmpty() || m_monitor != Monitor::Off; }
    bool AnyOperationRunning() const { return !m_operations.isEmpty(); }
    bool MonitorRunning() const { return m_monitor == Monitor::Running; }
    bool IsLineJobWorking() const { return !m_lineJob.isEmpty(); }

signals:
    void Changed();

private:
    QMap<const QObject*, QString> m_operations;
    Monitor m_monitor = Monitor::Off;
    QString m_lineJob;
};

#pragma once
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <vector>

#include "document/MonitorTexts.h"
#include "monitor/LineRecovery.h"
#include "monitor/MonitorSession.h"
#include "operations/BackgroundRunner.h"
#include "serial/transport/LinePort.h"

// Monitoring of the meters selected in the line window, off the window's
// thread: the monitor's own session polls them one after the other, as the
// main frame's monitoring does, and each reading reaches the window's thread
// as a signal. No monitor files are written.
class LineMonitorRun : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when no thread could be started.
    bool Start(const LinePort& port, const QList<int>& addresses, int intervalMs);
    void Stop() { m_runner.RequestStop(); }

signals:
    // One reading of the meter at `address`: its texts as the monitor view
    // shows them ("ERROR" throughout for a failed one), the energy's unit.
    void Polled(int address, bool ok, const MonitorTexts& texts, const QString& energyUnit, const QDateTime& time);
    // The line was lost or fell silent and is being opened anew, next in `seconds`.
    void Reopening(int seconds);
    // A meter answers again after that.
    void Resumed();
    // The run has ended; `failure` says why it could not run, empty when it was stopped.
    void Ended(const QString& failure);

private:
    // Returns why the run could not start, empty when it ran until stopped.
    QString Run(const LinePort& port, const QList<int>& addresses, int intervalMs, const std::stop_token& stop);
    // Each reading to the window's thread, as a signal.
    void Hand(const std::vector<MeterReading>& readings);
    // A reopening of the line or its answering again, likewise.
    void Tell(const LineRecovery::Step& step);

    QString m_failure;
    BackgroundRunner m_runner;  // last: stopped and joined before the rest goes
};

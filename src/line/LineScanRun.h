#pragma once
#include <QObject>
#include <QString>
#include <chrono>

#include "operations/BackgroundRunner.h"
#include "operations/LineScan.h"
#include "serial/transport/LinePort.h"

// A scan of an address range off the window's thread. What it finds and where
// it is reach the window's thread as signals.
class LineScanRun : public QObject {
    Q_OBJECT
public:
    struct Range {
        int first = 1;
        int last = 247;
        std::chrono::milliseconds probeTime{200};
    };

    using QObject::QObject;

    // False when no thread could be started.
    bool Start(const LinePort& port, Range range);
    void Stop() { m_runner.RequestStop(); }

signals:
    void Probing(int address);
    void Found(int address, const LineScan::Answer& answer);
    // The scan has ended; `failure` says why it could not run, empty when it ran through or was stopped.
    void Ended(const QString& failure);

private:
    // Returns why the scan could not run, empty when it ran.
    QString Run(const LinePort& port, Range range, const std::stop_token& stop);

    QString m_failure;
    BackgroundRunner m_runner;  // last: stopped and joined before the rest goes
};

#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "document/Cglt30_loaderDoc.h"
#include "operations/BackgroundRunner.h"

// A settings file compared with a list of meters, each read in turn as a
// Read reads it, off the window's thread. Each meter's outcome reaches the
// window's thread as a signal.
class LineCompareRun : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when no thread could be started.
    bool Start(std::unique_ptr<Cglt30_loaderDoc> file, const LinePort& port, const QList<int>& addresses);
    void Stop() { m_runner.RequestStop(); }

signals:
    void Reading(int address);
    // How far the Read of the meter at `address` is, in percent.
    void MeterProgress(int address, int percent);
    // `result` is 一致, N 件の相違 or 読めませんでした; `details` lists the
    // differences as the settings views show them, or says why the meter
    // could not be read.
    void MeterCompared(int address, const QString& result, const QString& details);
    void Ended();

private:
    void CompareEach(const LinePort& port, const QList<int>& addresses, const std::stop_token& stop);

    std::unique_ptr<Cglt30_loaderDoc> m_file;
    BackgroundRunner m_runner;  // last: stopped and joined before the file goes
};

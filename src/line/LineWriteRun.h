#pragma once
#include <QList>
#include <QObject>
#include <string>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "document/Cglt30_loaderDoc.h"
#include "operations/BackgroundRunner.h"

// One settings file written to a list of meters at once, interleaved on the
// line, off the window's thread. Each meter's end reaches the window's thread
// as a signal, and so does each step of its progress, which is read from
// there.
class LineWriteRun : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Writes `settings` (its link's port names the line) to each address;
    // false when no thread could be started.
    bool Start(std::unique_ptr<Cglt30_loaderDoc> settings, const QList<int>& addresses);
    // Ends every meter's Write the way a stopped Write ends.
    void Stop() { m_runner.RequestStop(); }

    const QList<int>& Addresses() const { return m_addresses; }
    // How far the meter at `index` of the list is, in percent.
    int MeterPercent(int index) const;
    // The whole list's share done and when it should end, "45 %  終了予定 10:42:13".
    std::string ShareText() const;

signals:
    // A meter's Write has ended; `result` is 成功 or what the document's Write would have said.
    void MeterEnded(int address, const QString& result);
    // Some meter's Write has moved on.
    void Progressed();
    void Ended();

private:
    std::unique_ptr<Cglt30_loaderDoc> m_settings;
    std::vector<std::unique_ptr<Cglt30_loaderDoc>> m_meters;
    QList<int> m_addresses;
    std::chrono::system_clock::time_point m_start;
    BackgroundRunner m_runner;  // last: stopped and joined before the documents go
};

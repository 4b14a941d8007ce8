#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <thread>

#include "monitor/MonitorSession.h"

class CMainFrame;
class CChildFrame;

// The main frame's monitor processing: reads the live values of every open
// document's meter, one meter per tick, and hands each reading to the
// document's frames. A tick's exchanges run on a thread of their own, so a
// meter that does not answer never freezes the window; the readings are applied
// here, on the window's thread, and only then is the next tick timed.
class MonitorController : public QObject {
    Q_OBJECT
public:
    explicit MonitorController(CMainFrame* mainFrame);
    ~MonitorController() override;

    bool IsMonitoring() const { return m_bMonitoring; }
    // A stopped run whose last exchange has not ended yet still holds the line.
    bool IsWindingDown() const { return m_windingDown; }
    // The monitor command: starts or stops, each after the user's confirmation.
    void OnMonitor();
    // Ends a run without asking; the line is released once a tick in flight has stopped.
    void Stop();
    // Ends a run and waits for its line and files to close (the application is closing).
    void StopAndWait();

signals:
    void StateChanged();

private:
    void Start();
    void StartTimer(int milliseconds);
    void OnMonitorTimer();
    using Done = void (MonitorController::*)(const MeterPoll&);
    // Runs `work` off the window's thread, then `done` with its result back on
    // it, unless the run has been stopped meanwhile.
    void RunOffThread(std::function<MeterPoll(std::stop_token)> work, Done done);
    void OnStartWritten(const MeterPoll&);
    void EndWindingDown();
    void OnPolled(const MeterPoll& poll);
    void ShowReading(const DocumentReading& reading);
    QList<CChildFrame*> FramesOf(const Cglt30_loaderDoc* document) const;

    CMainFrame* m_mainFrame;
    MonitorSession m_session;
    bool m_bMonitoring = false;
    QTimer m_monitorTimer;
    bool m_windingDown = false;
    bool m_exchangesRunning = false;  // a tick's exchanges are in flight
    int m_run = 0;                    // tells a late result of a stopped run from the current one
    std::jthread m_exchanges;         // last member: stopped and joined before the session goes
};

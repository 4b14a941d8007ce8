#pragma once
#include <QObject>
#include <QTimer>
#include <stop_token>
#include <vector>

#include "monitor/LineRecovery.h"
#include "monitor/MonitorSession.h"
#include "operations/BackgroundRunner.h"
#include "operations/StepRequest.h"

class CChildFrame;
class Cglt30_loaderDoc;
struct MonitorServices;

// The main frame's monitor processing: reads the live values of every open
// document's meter, one meter per tick, and hands each reading to the
// document's frames. A run's exchanges run on one thread of their own, a tick
// at each expiry of the monitor timer, so a meter that does not answer never
// freezes the window; the readings are applied here, on the window's thread,
// and only then is the next tick timed. Each change of state is told to the
// line's record of its users.
class MonitorController : public QObject {
    Q_OBJECT
public:
    MonitorController(const MonitorServices& services, QObject* parent);
    ~MonitorController() override;

    bool IsMonitoring() const { return m_state == State::Exchanging || m_state == State::Waiting; }
    // A stopped run whose last exchange has not ended yet still holds the line.
    bool IsWindingDown() const { return m_state == State::WindingDown; }
    // The monitor command: starts or stops, each after the user's confirmation.
    void OnMonitor();
    // Ends a run without asking; the line is released once a tick in flight has stopped.
    void Stop();
    // Ends a run and waits for its line and files to close (the application is closing).
    void StopAndWait();

private:
    enum class State {
        Idle,         // no run
        Exchanging,   // a run's exchanges are in flight: the start write or a tick
        Waiting,      // a run waits for the timer of its next tick
        WindingDown,  // a stopped run's exchanges are still in flight
    };
    // Every change of state goes through here.
    void SetState(State state);
    void Start();
    void StartTimer(int milliseconds);
    void OnMonitorTimer();
    // The exchange thread of a run: the start write, then one tick at each
    // request of the window, until the run is stopped.
    void Exchange(const std::stop_token& stop, int run);
    using Done = void (MonitorController::*)(const MeterPoll&);
    // Hands an exchange's result to `done` on the window's thread, unless its
    // run has been stopped meanwhile.
    void Deliver(int run, const MeterPoll& poll, Done done);
    // Tells over the status bar that the line is being opened anew, or answers again.
    void Tell(int run, const LineRecovery::Step& step);
    void OnStartWritten(const MeterPoll&);
    void OnExchangesEnded(int run);
    void EndWindingDown();
    void OnPolled(const MeterPoll& poll);
    // The meters as their documents describe them now: the user may edit a
    // document while its meter is read. The run keeps the addresses it began with.
    void DescribeMeters();
    void ShowReading(const MeterReading& reading);
    QList<CChildFrame*> FramesOf(const Cglt30_loaderDoc* document) const;

    const MonitorServices& m_services;  // the main window's, which outlive it
    // The run's documents, and their meters in the same order, for the session.
    std::vector<Cglt30_loaderDoc*> m_documents;
    std::vector<MonitoredMeter> m_meters;
    MonitorSession m_session;
    QTimer m_monitorTimer;
    State m_state = State::Idle;
    int m_run = 0;                 // tells a late message of an earlier run from the current one's
    StepRequest m_tickRequest;     // the timer's call for the next tick
    BackgroundRunner m_exchanges;  // last member: stopped and joined before the session goes
};

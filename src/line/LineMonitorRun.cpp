/*
 * Polls a list of meters on a background thread until stopped and passes readings and line
 * recovery steps on as queued signals. Start gives Run to the runner; Run opens a session and
 * drives the monitor loop with a sink that leads to Hand and Tell. The job writes m_failure and
 * the end handler reads it once the job has returned, so the two do not overlap.
 */
#include "line/LineMonitorRun.h"

#include <vector>

#include "line/LineJob.h"
#include "monitor/MonitorLoop.h"
#include "monitor/MonitorSession.h"
#include "shell/MessageBoxes.h"

namespace {

QString EnergyUnit(const MeterReading& reading)
{
    // A failed reading gets no unit; otherwise 0 means kWh and every other value MWh.
    if (!reading.ok)
        return {};
    return reading.unit == 0 ? QStringLiteral("kWh") : QStringLiteral("MWh");
}

}  // namespace

bool LineMonitorRun::Start(const LinePort& port, const QList<int>& addresses, int intervalMs)
{
    return StartLineJob(
        m_runner, this,
        [this, port, addresses, intervalMs](std::stop_token stop) {
            m_failure = Run(port, addresses, intervalMs, stop);
        },
        [this] { emit Ended(m_failure); });
}

// Runs on the runner's thread; every signal is emitted on the object's own.
// Each meter has a new document's settings, which stand in for the decimal
// counts of a meter that cannot tell its own.
QString LineMonitorRun::Run(const LinePort& port, const QList<int>& addresses, int intervalMs,
                            const std::stop_token& stop)
{
    std::vector<MonitoredMeter> meters;
    for (int address : addresses)
        meters.push_back(MonitoredMeter::WithDefaults(address));
    MonitorSession session;
    MonitorOptions options{intervalMs, false, {}};
    if (!session.Start(meters, options, port)) {
        // The cause is put into words before the session is stopped, and a session that failed to
        // start is stopped too.
        const QString failure = messagebox::PortFailure(session.Line().OpenCause());
        session.Stop();
        return failure;
    }
    // Connects the loop to this object. The session turns a raw poll into readings before they are
    // handed on; both references outlive the sink, as the loop returns before Run does.
    struct ToWindow : MonitorLoop::Sink {
        LineMonitorRun& run;
        MonitorSession& session;
        ToWindow(LineMonitorRun& r, MonitorSession& s) : run(r), session(s) {}
        bool Take(const MeterPoll& poll, std::chrono::system_clock::time_point) override
        {
            run.Hand(session.Apply(poll));
            return true;
        }
        void Recovered(const LineRecovery::Step& step) override { run.Tell(step); }
    } sink(*this, session);
    MonitorLoop::Run(session, sink, stop, MonitorLoop::SessionPace(session));
    session.Stop();
    return {};
}

void LineMonitorRun::Hand(const std::vector<MeterReading>& readings)
{
    // Taken once, before queueing, so the readings of one poll share a time that a busy window
    // cannot delay.
    const QDateTime time = QDateTime::currentDateTime();
    for (const MeterReading& reading : readings) {
        const int address = reading.meter->address;
        // The readings passed in are a temporary of the caller, so the queued call carries copies
        // of the fields it needs.
        QMetaObject::invokeMethod(
            this,
            [this, address, ok = reading.ok, texts = reading.texts, unit = EnergyUnit(reading), time] {
                emit Polled(address, ok, texts, unit, time);
            },
            Qt::QueuedConnection);
    }
}

void LineMonitorRun::Tell(const LineRecovery::Step& step)
{
    // The step is reduced to two plain values before queueing. Any kind other than Resumed is told
    // as a reopening.
    const bool resumed = step.kind == LineRecovery::Step::Kind::Resumed;
    const int seconds = step.SecondsToNextTry();
    QMetaObject::invokeMethod(
        this,
        [this, resumed, seconds] {
            if (resumed)
                emit Resumed();
            else
                emit Reopening(seconds);
        },
        Qt::QueuedConnection);
}

/*
 * Runs a monitoring session across two threads. Start fills the documents and their meters as
 * parallel lists, opens the line and starts the exchange thread, which runs MonitorLoop and posts
 * its results back as queued calls. Each result is handled on the window's thread, moves the state
 * from Exchanging to Waiting and arms the single-shot timer, whose expiry sets Exchanging again
 * and releases the loop for the next tick. Stop either closes everything at once or leaves
 * WindingDown for the thread's end callback to finish. The run number lets queued calls of an
 * earlier run be recognised and dropped.
 */
#include "shell/MonitorController.h"

#include "document/Cglt30_loaderDoc.h"
#include "monitor/MonitorLoop.h"
#include "resources/StringTable.h"
#include "shell/CChildFrame.h"
#include "shell/CGlt30FormView.h"
#include "shell/CProgressStatusBar.h"
#include "shell/CommSettings.h"
#include "shell/CorePaths.h"
#include "shell/FrameServices.h"
#include "shell/LineUse.h"
#include "shell/MessageBoxes.h"
#include "shell/MonitorDisplay.h"
#include "shell/PortResolver.h"
#include "shell/TrendWindow.h"

namespace {

// Off gives an empty string, so a reading taken without saving blanks the message pane.
QString PaneText(MeterReading::Saving saving)
{
    switch (saving) {
    case MeterReading::Saving::Saving: return messagebox::Text(strings::SavingToFile);
    case MeterReading::Saving::Unsaved: return messagebox::Text(strings::SaveFileFailed);
    case MeterReading::Saving::Unwritten: return messagebox::Text(strings::MonitorFileUnwritable);
    case MeterReading::Saving::Off: break;
    }
    return {};
}

// Milliseconds: the note that the line answers again clears itself after 10 seconds, while the
// reopening note is shown without a timeout.
constexpr int kResumedShownMs = 10000;

// Null when the frame's current view does not implement MonitorDisplay, so the result must be
// tested before use.
MonitorDisplay* DisplayOf(const CChildFrame* frame) { return dynamic_cast<MonitorDisplay*>(frame->CurrentFormView()); }

}  // namespace

MonitorController::MonitorController(const MonitorServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    m_monitorTimer.setParent(this);
    m_monitorTimer.setObjectName(QStringLiteral("monitorTimer"));
    m_monitorTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: the meters and the cycles must
    // be at least their interval apart.
    m_monitorTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_monitorTimer, &QTimer::timeout, this, &MonitorController::OnMonitorTimer);
}

MonitorController::~MonitorController()
{
    // The loop uses the session until it returns, so the thread is joined before the session is
    // stopped.
    m_exchanges.RequestStop();
    m_exchanges.Join();
    m_session.Stop();
}

void MonitorController::SetState(State state)
{
    // Stored first, because the two queries below read it. Exchanging and Waiting both count as
    // Running.
    m_state = state;
    m_services.lineUse.SetMonitor(IsMonitoring()        ? LineUse::Monitor::Running
                                      : IsWindingDown() ? LineUse::Monitor::WindingDown
                                                        : LineUse::Monitor::Off);
}

void MonitorController::OnMonitor()
{
    const QString caption = messagebox::Text(strings::MonitorTitle);
    const int question = IsMonitoring() ? strings::MonitorEndQuestion : strings::MonitorStartQuestion;
    if (!messagebox::Show(m_services.dialogParent, messagebox::Text(question), caption, messagebox::Kind::Question))
        return;
    if (IsMonitoring())
        Stop();
    else
        Start();
}

void MonitorController::Start()
{
    const QList<CChildFrame*> frames = m_services.frames();
    m_documents.clear();
    m_meters.clear();
    for (CChildFrame* frame : frames) {
        m_documents.push_back(frame->GetDocument());
        // Index i must name the same meter in both lists: DescribeMeters and ShowReading go from
        // one to the other by index.
        m_meters.push_back(MonitoredMeter::Of(*frame->GetDocument()));
        frame->SetCloseCommandEnabled(true);
    }
    CommSettings& settings = m_services.settings;
    MonitorOptions options{settings.interval, settings.save, CorePath(settings.path)};
    const LinePort port = settings.Port(m_services.ports);
    const bool started = m_session.Start(m_meters, options, port);
    // The monitor views made during the run show what their documents hold of it.
    for (std::size_t i = 0; i < m_documents.size(); ++i) {
        // This runs before the check of started, so a failed start clears the previous run's texts
        // too.
        m_documents[i]->m_monitorTexts = {};
        m_documents[i]->m_monitorPath = m_session.FilePath(m_meters[i]);
    }
    if (!started) {
        messagebox::Show(m_services.dialogParent, messagebox::PortFailure(m_session.Line().OpenCause()),
                         messagebox::Text(strings::AppTitle), messagebox::Kind::Warning);
        return;
    }
    // Read back from the options the session was started with, so an interval changed there
    // reaches the settings.
    settings.interval = options.interval;
    m_services.statusBar.NoteSlowAdapter(port.device);
    // The thread and its callbacks carry this copy, and m_run itself is read only on the window's
    // thread. A result queued by run 1 no longer matches once run 2 has begun.
    const int run = ++m_run;
    SetState(State::Exchanging);
    for (CChildFrame* frame : frames) {
        if (MonitorDisplay* display = DisplayOf(frame))
            display->SetMonitoringState(true);
    }
    // The second callback only queues a call, so that the join in EndWindingDown is made on the
    // window's thread and not by the thread being joined.
    m_exchanges.Start([this, run](std::stop_token stop) { Exchange(stop, run); },
                      [this, run] {
                          QMetaObject::invokeMethod(
                              this, [this, run] { OnExchangesEnded(run); }, Qt::QueuedConnection);
                      });
}

// The write that takes the meters out of setting mode waits for an answer
// that a broadcast never gets: it too runs off the window's thread. The
// window applies each poll on its own thread and then times the next tick.
void MonitorController::Exchange(const std::stop_token& stop, int run)
{
    struct ToWindow : MonitorLoop::Sink {
        MonitorController& controller;
        int run;
        ToWindow(MonitorController& c, int r) : controller(c), run(r) {}
        void StartWritten() override { controller.Deliver(run, MeterPoll{}, &MonitorController::OnStartWritten); }
        bool Take(const MeterPoll& poll, std::chrono::system_clock::time_point) override
        {
            controller.Deliver(run, poll, &MonitorController::OnPolled);
            return true;
        }
        void Recovered(const LineRecovery::Step& step) override { controller.Tell(run, step); }
    } sink(*this, run);
    // Between ticks the loop blocks in this wait until OnMonitorTimer makes a request or the run
    // is told to stop.
    MonitorLoop::Run(m_session, sink, stop, [this](const std::stop_token& s) { return m_tickRequest.Wait(s); });
}

void MonitorController::Deliver(int run, const MeterPoll& poll, Done done)
{
    // The poll is copied into the queued call, which may run after the caller's object is gone.
    // Run and state are tested inside it, on the window's thread, so a Stop made after the posting
    // still discards the result.
    QMetaObject::invokeMethod(
        this,
        [this, run, poll, done] {
            if (run == m_run && m_state == State::Exchanging)
                (this->*done)(poll);
        },
        Qt::QueuedConnection);
}

// The news goes over the message pane, whose readings go on beneath it: a
// reopening stays until the next news, the meters answering again a while.
void MonitorController::Tell(int run, const LineRecovery::Step& step)
{
    const bool resumed = step.kind == LineRecovery::Step::Kind::Resumed;
    const int seconds = step.SecondsToNextTry();
    QMetaObject::invokeMethod(
        this,
        [this, run, resumed, seconds] {
            // Waiting is accepted as well as Exchanging, unlike in Deliver, because this news
            // changes no state.
            if (run != m_run || !IsMonitoring())
                return;
            if (resumed)
                m_services.statusBar.showMessage(messagebox::Text(strings::MonitorResumed), kResumedShownMs);
            else
                m_services.statusBar.showMessage(messagebox::Text(strings::MonitorReopening).arg(seconds));
        },
        Qt::QueuedConnection);
}

void MonitorController::Stop()
{
    // Also returns while winding down, so a second Stop does not repeat the work.
    if (!IsMonitoring())
        return;
    // A pending expiry would otherwise set the state back to Exchanging after the run had ended.
    m_monitorTimer.stop();
    m_exchanges.RequestStop();
    // A tick in flight is asked to stop between attempts; the line is closed
    // when it has, so the window never waits for an exchange to end. Between
    // ticks the exchange thread only waits for the next one: it ends at once.
    if (m_state == State::Exchanging) {
        SetState(State::WindingDown);
    } else {
        m_exchanges.Join();
        m_session.Stop();
        SetState(State::Idle);
    }
    // The frames are reset at once, even while an exchange is winding down; its late result fails
    // the state check in Deliver and cannot fill them again.
    for (CChildFrame* frame : m_services.frames()) {
        frame->SetCloseCommandEnabled(true);
        if (TrendWindow* trend = frame->TrendDialog()) {
            trend->hide();
            trend->Reset();
        }
        if (MonitorDisplay* display = DisplayOf(frame)) {
            display->ClearReading();
            display->SetMonitoringState(false);
        }
    }
    m_services.statusBar.clearMessage();
    m_services.statusBar.SetPaneText(CProgressStatusBar::kMessagePane,
                                     QString::fromUtf8(strings::LoadString(strings::IdlePrompt)));
}

void MonitorController::StopAndWait()
{
    Stop();
    // Here the join blocks the window until the exchange has ended. The end callback queued
    // meanwhile then finds the state Idle and does nothing.
    if (IsWindingDown())
        EndWindingDown();
}

void MonitorController::OnExchangesEnded(int run)
{
    // A run that Stop or StopAndWait has already closed is Idle by now, or followed by a newer
    // run, and is left alone.
    if (run == m_run && IsWindingDown())
        EndWindingDown();
}

void MonitorController::EndWindingDown()
{
    m_exchanges.Join();
    m_session.Stop();
    SetState(State::Idle);
}

void MonitorController::StartTimer(int milliseconds) { m_monitorTimer.start(milliseconds); }

void MonitorController::OnMonitorTimer()
{
    // Set before the loop is released, since Deliver accepts the tick's result only in this state.
    SetState(State::Exchanging);
    m_tickRequest.Request();
}

void MonitorController::OnStartWritten(const MeterPoll&)
{
    SetState(State::Waiting);
    // Only the first tick uses this fixed delay; later ones take theirs from the session in
    // OnPolled.
    StartTimer(MonitorSchedule::kBetweenMeters);
}

void MonitorController::OnPolled(const MeterPoll& poll)
{
    SetState(State::Waiting);
    // Must come before Apply, so that an edit made during the exchange already counts for this
    // reading.
    DescribeMeters();
    for (const MeterReading& reading : m_session.Apply(poll))
        ShowReading(reading);
    StartTimer(m_session.NextDelay());
}

void MonitorController::DescribeMeters()
{
    for (std::size_t i = 0; i < m_meters.size(); ++i) {
        MonitoredMeter described = MonitoredMeter::Of(*m_documents[i]);
        described.address = m_meters[i].address;
        // Assigned in place, without rebuilding the vector: readings point at its elements.
        m_meters[i] = std::move(described);
    }
}

void MonitorController::ShowReading(const MeterReading& reading)
{
    // The reading's meter points into m_meters, so the subtraction gives its index: a pointer to
    // the third element gives 2, and so m_documents[2].
    Cglt30_loaderDoc* document = m_documents[static_cast<std::size_t>(reading.meter - m_meters.data())];
    document->m_monitorTexts = reading.texts;
    const QString caption = QString::fromStdString(reading.caption);
    const TrendReading trend{reading.ok, static_cast<int>(reading.unit), reading.energy,
                             QString::fromStdString(reading.timeLabel), reading.values};
    for (CChildFrame* frame : FramesOf(document)) {
        if (TrendWindow* window = frame->TrendDialog())
            window->AddReading(trend);
        // Start enabled this command on every frame; a reading disables it on the frames of its
        // document until Stop enables it again.
        frame->SetCloseCommandEnabled(false);
        // A file that fails to save outranks a passing note over the pane.
        if (reading.saving == MeterReading::Saving::Unsaved || reading.saving == MeterReading::Saving::Unwritten)
            m_services.statusBar.clearMessage();
        m_services.statusBar.SetPaneText(CProgressStatusBar::kMessagePane, PaneText(reading.saving));
        if (MonitorDisplay* display = DisplayOf(frame))
            display->ShowReading(reading.texts, caption);
    }
}

QList<CChildFrame*> MonitorController::FramesOf(const Cglt30_loaderDoc* document) const
{
    // Built anew for each reading, so a frame opened during the run is found. One document may
    // have several frames.
    QList<CChildFrame*> frames;
    for (CChildFrame* frame : m_services.frames()) {
        if (frame->GetDocument() == document)
            frames.append(frame);
    }
    return frames;
}

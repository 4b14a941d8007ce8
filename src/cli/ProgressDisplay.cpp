#include "cli/ProgressDisplay.h"

#include "cli/StopSignals.h"

namespace {

constexpr int kSignalCheckMs = 20;
constexpr int kRedrawMs = 100;

// A stop signal ends the whole command, not the process: the meter at work
// winds down (a Write still leaves the setting mode and closes the port), and
// the meters after it stop before their first transfer.
std::stop_source& CommandStop()
{
    static std::stop_source stop;
    return stop;
}

// Blocked on first use, which comes before the first painter or worker thread starts.
StopSignals& Signals()
{
    static StopSignals signals;
    return signals;
}

ProgressDisplay::Permille PermilleOf(const Cglt30_loaderDoc& doc)
{
    return [&doc] {
        const int total = doc.Link().ProgressTotal();
        return total > 0 ? static_cast<int>(doc.Link().ProgressCount() * 1000.0 / total) : 0;
    };
}

}  // namespace

ProgressDisplay::ProgressDisplay(Permille permille, std::string title)
    : permille_(std::move(permille)), bar_(std::move(title))
{
    if (bar_.Shown())
        painter_.Start([this](std::stop_token stop) { Paint(stop); });
}

void ProgressDisplay::End(bool succeeded)
{
    succeeded_ = succeeded;
    painter_.RequestStop();
    painter_.Join();
}

void ProgressDisplay::Interrupt(const std::function<void()>& output)
{
    const std::lock_guard lock(terminal_);
    bar_.Clear();
    output();
}

void ProgressDisplay::Paint(const std::stop_token& stop)
{
    const DocumentClock clock = DocumentClock::Real();
    while (!stop.stop_requested()) {
        Draw();
        clock.sleep(kRedrawMs, stop);
    }
    Draw();
    bar_.Finish();
}

void ProgressDisplay::Draw()
{
    const std::lock_guard lock(terminal_);
    bar_.Draw(succeeded_ ? 1000 : permille_());
}

void RunWithProgress(const std::function<bool(std::stop_token stop, ProgressDisplay& progress)>& job,
                     ProgressDisplay::Permille permille, const std::string& title)
{
    StopSignals& signals = Signals();
    ProgressDisplay progress(std::move(permille), title);
    bool succeeded = false;
    BackgroundRunner work;
    work.Start([&](std::stop_token stop) {
        // Registered before the first transfer: a signal that came earlier stops it at once.
        const std::stop_callback passOn(CommandStop().get_token(), [&work] { work.RequestStop(); });
        succeeded = job(std::move(stop), progress);
    });
    while (work.IsRunning()) {
        if (signals.Wait(kSignalCheckMs))
            CommandStop().request_stop();
    }
    work.Join();
    progress.End(succeeded);
}

TransferStatus RunWithProgress(Cglt30_loaderDoc& doc, TransferStatus (*worker)(Cglt30_loaderDoc&),
                               const std::string& title)
{
    TransferStatus status = transfer::kSuccess;
    RunWithProgress(
        [&](std::stop_token stop, ProgressDisplay&) {
            doc.Link().SetStopToken(std::move(stop));
            status = worker(doc);
            return status == transfer::kSuccess;
        },
        PermilleOf(doc), title);
    return status;
}

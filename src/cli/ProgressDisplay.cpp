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

}  // namespace

ProgressDisplay::ProgressDisplay(const Cglt30_loaderDoc& doc, std::string title) : doc_(doc), bar_(std::move(title))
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

void ProgressDisplay::Paint(const std::stop_token& stop) const
{
    const DocumentClock clock = DocumentClock::Real();
    while (!stop.stop_requested()) {
        Draw();
        clock.sleep(kRedrawMs, stop);
    }
    Draw();
    bar_.Finish();
}

void ProgressDisplay::Draw() const
{
    const int total = doc_.progressTotal;
    const int permille = total > 0 ? static_cast<int>(doc_.progressCount * 1000.0 / total) : 0;
    bar_.Draw(succeeded_ ? 1000 : permille);
}

TransferStatus RunWithProgress(Cglt30_loaderDoc& doc, TransferStatus (*worker)(Cglt30_loaderDoc&),
                               const std::string& title)
{
    static StopSignals signals;  // blocked before the first painter or worker thread starts
    ProgressDisplay progress(doc, title);
    TransferStatus status = transfer::kSuccess;
    BackgroundRunner work;
    work.Start([&](std::stop_token stop) {
        doc.SetStopToken(std::move(stop));
        // Registered before the first transfer: a signal that came earlier stops it at once.
        const std::stop_callback passOn(CommandStop().get_token(), [&work] { work.RequestStop(); });
        status = worker(doc);
    });
    while (work.IsRunning()) {
        if (signals.Wait(kSignalCheckMs))
            CommandStop().request_stop();
    }
    work.Join();
    progress.End(status == transfer::kSuccess);
    return status;
}

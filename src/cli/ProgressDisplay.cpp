#include "cli/ProgressDisplay.h"

#include <chrono>
#include <stop_token>

#include "cli/StopSignals.h"

namespace {

constexpr int kSignalCheckMs = 20;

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
    if (!bar_.Shown())
        return;
    painter_ = std::thread([this] {
        while (!done_) {
            Draw();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        Draw();
        bar_.Finish();
    });
}

ProgressDisplay::~ProgressDisplay() { End(false); }

void ProgressDisplay::End(bool succeeded)
{
    if (done_)
        return;  // ended already; the destructor's call changes nothing
    succeeded_ = succeeded;
    done_ = true;
    if (painter_.joinable())
        painter_.join();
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
    doc.SetStopToken(CommandStop().get_token());
    ProgressDisplay progress(doc, title);
    std::atomic<bool> finished{false};
    TransferStatus status = transfer::kSuccess;
    std::thread work([&] {
        status = worker(doc);
        finished = true;
    });
    while (!finished) {
        if (signals.Wait(kSignalCheckMs))
            CommandStop().request_stop();
    }
    work.join();
    progress.End(status == transfer::kSuccess);
    return status;
}

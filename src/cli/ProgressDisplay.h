#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>

#include "cli/ProgressBar.h"
#include "document/Cglt30_loaderDoc.h"
#include "operations/BackgroundRunner.h"

// A progress bar on stderr while a worker runs, redrawn every 100 ms; shown
// only when stderr is a terminal, so scripts get clean output.
class ProgressDisplay {
public:
    // How far the work has come: 0..1000.
    using Permille = std::function<int()>;

    ProgressDisplay(Permille permille, std::string title);
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    // The worker has ended. The document's count is reset when the port closes,
    // so a bar drawn from it would end at 0 %: a success is drawn full instead.
    // Without it, the bar ends where the worker left it.
    void End(bool succeeded);
    // Output that takes the bar's line while it runs; the bar follows it.
    void Interrupt(const std::function<void()>& output);

private:
    void Paint(const std::stop_token& stop);
    void Draw();

    Permille permille_;
    ProgressBar bar_;
    std::mutex terminal_;  // the bar and what interrupts it take turns
    std::atomic<bool> succeeded_{false};
    BackgroundRunner painter_;  // last: stopped and joined before the bar goes
};

// Runs a worker on the document with a progress bar titled `title`; its status.
// After a stop signal (see StopSignals) the worker winds down and every later one stops at once.
TransferStatus RunWithProgress(Cglt30_loaderDoc& doc, TransferStatus (*worker)(Cglt30_loaderDoc&),
                               const std::string& title);
// The same for any job that watches its stop token, with the bar drawn from
// `permille`; the job tells whether it succeeded.
void RunWithProgress(const std::function<bool(std::stop_token stop, ProgressDisplay& progress)>& job,
                     ProgressDisplay::Permille permille, const std::string& title);

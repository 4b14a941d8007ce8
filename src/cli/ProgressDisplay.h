#pragma once
#include <atomic>
#include <stop_token>
#include <string>

#include "cli/ProgressBar.h"
#include "document/Cglt30_loaderDoc.h"
#include "operations/BackgroundRunner.h"

// A progress bar on stderr while a worker runs, redrawn every 100 ms; shown
// only when stderr is a terminal, so scripts get clean output.
class ProgressDisplay {
public:
    ProgressDisplay(const Cglt30_loaderDoc& doc, std::string title);
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    // The worker has ended. The document's count is reset when the port closes,
    // so a bar drawn from it would end at 0 %: a success is drawn full instead.
    // Without it, the bar ends where the worker left it.
    void End(bool succeeded);

private:
    void Paint(const std::stop_token& stop) const;
    void Draw() const;

    const Cglt30_loaderDoc& doc_;
    ProgressBar bar_;
    std::atomic<bool> succeeded_{false};
    BackgroundRunner painter_;  // last: stopped and joined before the bar goes
};

// Runs a worker on the document with a progress bar titled `title`; its status.
// After a stop signal (see StopSignals) the worker winds down and every later one stops at once.
TransferStatus RunWithProgress(Cglt30_loaderDoc& doc, TransferStatus (*worker)(Cglt30_loaderDoc&),
                               const std::string& title);

#pragma once
#include <atomic>
#include <string>
#include <thread>

#include "document/Cglt30_loaderDoc.h"

// A progress bar on stderr while a worker runs, redrawn every 100 ms; shown
// only when stderr is a terminal, so scripts get clean output.
class ProgressDisplay {
public:
    ProgressDisplay(const Cglt30_loaderDoc& doc, std::string title);
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

private:
    void Draw() const;

    const Cglt30_loaderDoc& doc_;
    std::string title_;
    std::atomic<bool> done_{false};
    std::thread painter_;
};

#include "cli/StopSignals.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

// Windows asks a console program to end through control events: Ctrl+C,
// Ctrl+Break, the console window closed, the user logging off. They arrive on
// a thread of their own; the handler records the request and lets the command
// wind up as a stop signal does on POSIX.
namespace {

std::mutex stopMutex;
std::condition_variable stopAsked;
bool stopRequested = false;

BOOL WINAPI OnControlEvent(DWORD)
{
    {
        std::lock_guard lock(stopMutex);
        stopRequested = true;
    }
    stopAsked.notify_all();
    return TRUE;  // handled: the process is not ended for it
}

}  // namespace

// A console has no hang-up that asks for files to be reopened: every event stops.
StopSignals::StopSignals(HangUp) { SetConsoleCtrlHandler(OnControlEvent, TRUE); }

StopSignals::Signal StopSignals::Next(int milliseconds)
{
    std::unique_lock lock(stopMutex);
    const bool stop = stopAsked.wait_for(lock, std::chrono::milliseconds(milliseconds), [] { return stopRequested; });
    return stop ? Signal::Stop : Signal::None;
}

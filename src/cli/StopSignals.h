#pragma once
#ifndef _WIN32
#include <signal.h>
#endif

// SIGINT, SIGTERM, SIGHUP (the terminal or the SSH session went away),
// SIGQUIT and SIGPIPE (the reader of the output went away, as head does) as
// requests to stop rather than as the end of the process, which could leave a
// meter in setting mode; a write into a closed pipe fails with EPIPE instead.
// The first four are blocked from construction on (SIGPIPE, which comes to the
// thread that wrote, is caught and noted), so that one arriving in the middle of
// a tick waits for the tick to finish and none is lost between two waits. They
// stay blocked: a second signal while the command winds up must not kill it
// after the first asked for an orderly end. Make the object before any thread
// is started, so that every thread inherits the mask.
// A service has no terminal to lose: there SIGHUP may instead ask for the
// output files to be opened again, as logrotate asks after renaming them.
// On Windows the requests are the console's control events: Ctrl+C,
// Ctrl+Break, the console window closed, the user logging off.
class StopSignals {
public:
    // What SIGHUP means to this process.
    enum class HangUp { Stops, Reopens };
    // What a wait saw come.
    enum class Signal { None, Stop, Reopen };

    explicit StopSignals(HangUp hangUp = HangUp::Stops);

    // Waits up to the given time; Stop as soon as a stop signal has come, also
    // one that came before the call (SIGPIPE within 20 ms), Reopen as soon as a
    // SIGHUP that reopens has. Zero only looks.
    Signal Next(int milliseconds);
    // Next for a command whose SIGHUP stops: true once a stop signal has come.
    bool Wait(int milliseconds) { return Next(milliseconds) == Signal::Stop; }

private:
#ifndef _WIN32
    sigset_t signals_{};
    HangUp hangUp_;
#endif
};

#pragma once
#include <string>
#include <vector>

// A program of the build machine that a test starts and ends: the simulator.
// The Windows build's tests run under wine, which starts a Linux program
// given by its Windows path but hands back no process handle to wait on or
// end, and whose pipes carry nothing from such a program: there the program
// writes to a file and is ended by its process number.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `command` (program first) and returns the first line it writes
    // to its standard output, without the line end. Throws std::runtime_error
    // when it cannot start, ends first or says nothing within timeoutMs.
    std::string StartAndReadFirstLine(const std::vector<std::string>& command, int timeoutMs);

    // Asks the program to end (SIGTERM; under wine, TerminateProcess) and waits for it.
    void Stop();
#ifndef _WIN32
    // Ends the program at once, with no chance to tidy up, and waits for it.
    void Kill();
    // Holds the program where it is, its files open, until Stop or Kill.
    void Pause();
#endif

private:
#ifdef _WIN32
    int pid_ = -1;
    std::string outputPath_;
#else
    int pid_ = -1;
#endif
};

// The path under which the build machine's programs find a file of this
// process: the same path on POSIX, the Unix name of a Windows path under wine.
std::string BuildMachinePath(const std::string& path);

/*
 * Starts a program with its standard output on a pipe, waits for its first line and later signals
 * it by process number. The number is kept in pid_ from the moment the start succeeds, and Stop,
 * Kill and Pause act on it.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include "SpawnWithOutput.h"

extern char** environ;

namespace {

std::string ReadFirstLine(int output, int timeoutMs)
{
    std::string received;
    // The time allowed starts anew with each wait. A line may arrive in several pieces; what
    // follows its newline is dropped.
    while (received.find('\n') == std::string::npos) {
        pollfd p{output, POLLIN, 0};
        char chunk[256];
        if (::poll(&p, 1, timeoutMs) <= 0)
            throw std::runtime_error("no output within the time allowed");
        const ssize_t n = ::read(output, chunk, sizeof chunk);
        if (n <= 0)
            throw std::runtime_error("ended before it wrote a line");
        received.append(chunk, static_cast<std::size_t>(n));
    }
    return received.substr(0, received.find('\n'));
}

}  // namespace

std::string ChildProcess::StartAndReadFirstLine(const std::vector<std::string>& command, int timeoutMs)
{
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the program; the copy that dup2 makes as its
    // standard output stays open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t pid = -1;
    // posix_spawn does not search the PATH, so command[0] has to be a path. It returns the error
    // instead of setting errno.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // With our copy of the write end closed, read reports the end of output once the program is
    // gone, instead of waiting on.
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + command[0]);
    }
    // Set before reading, so that Stop can still end the program when no line comes.
    pid_ = pid;
    try {
        const std::string line = ReadFirstLine(pipeEnds[0], timeoutMs);
        ::close(pipeEnds[0]);
        return line;
    } catch (const std::runtime_error& e) {
        ::close(pipeEnds[0]);
        throw std::runtime_error(command[0] + ": " + e.what());
    }
}

void ChildProcess::Stop()
{
    EndSpawned(pid_);
}

void ChildProcess::Kill()
{
    // kill with -1, the value before any start, would signal every process we may signal.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    EndSpawned(pid_);
}

void ChildProcess::Pause()
{
    if (pid_ > 0)
        ::kill(pid_, SIGSTOP);
}

std::string BuildMachinePath(const std::string& path) { return path; }

#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// Starts `command` (program first) in the background, its standard output
// and error going to files made anew; the process id, or -1 when it did not start.
pid_t SpawnWithOutput(std::vector<std::string> command, const std::string& outPath = "out.txt",
                      const std::string& errPath = "err.txt");

// Ends a process started here with SIGTERM and waits for it; `pid` is -1 after.
void EndSpawned(pid_t& pid);

// The exit status of a process started here once it has ended; after `limit`
// it is killed and the answer is -1, as for one that did not exit normally.
int WaitForExit(pid_t pid, std::chrono::seconds limit);

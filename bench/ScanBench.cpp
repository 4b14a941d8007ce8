// How close `vmr24ctl scan` comes to what the line allows.
//
// Runs vmr24-sim with wire-time emulation, a 5 ms meter turnaround and three
// meters among the addresses 1..247, and times a scan of the whole range at
// 9600 and 115200 bit/s, with the default probe time and with --probe-ms 30.
// The limit: each silent probe costs its request's wire time and the probe
// time-out, each answer the exchange's wire time and the turnaround. Goal: at
// most 1.1 times the limit.
//
//   vmr24-scan-bench
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PrivateWorkingDirectory.h"
#include "SimulatorProcess.h"

namespace {

constexpr double kTurnaroundSeconds = 0.005;
constexpr int kBitsPerCharacter = 11;  // start, 8 data, no parity, 2 stop: the loader's default framing
constexpr int kRequestBytes = 8;
constexpr int kReplyBytes = 9;
constexpr int kFirst = 1;
constexpr int kLast = 247;
const std::set<int> kMeters{1, 100, 247};

struct Run {
    int bitsPerSecond;
    int probeMs;
};

double WireSeconds(int bytes, int bitsPerSecond)
{
    return static_cast<double>(bytes * kBitsPerCharacter) / bitsPerSecond;
}

double LimitSeconds(const Run& run)
{
    const int silent = kLast - kFirst + 1 - static_cast<int>(kMeters.size());
    const double silentProbe = WireSeconds(kRequestBytes, run.bitsPerSecond) + run.probeMs / 1000.0;
    const double answer = WireSeconds(kRequestBytes + kReplyBytes, run.bitsPerSecond) + kTurnaroundSeconds;
    return silent * silentProbe + static_cast<double>(kMeters.size()) * answer;
}

// The addresses the scan printed, from its output file: its lines up to the summary.
std::set<int> Found(const char* path)
{
    std::ifstream in(path);
    std::set<int> found;
    for (std::string line; std::getline(in, line) && !line.empty();)
        found.insert(std::atoi(line.c_str()));
    return found;
}

void Bench(const Run& run)
{
    std::vector<std::string> arguments{"--wire-time", "--turnaround", "5"};
    for (int address : kMeters)
        arguments.insert(arguments.end(), {"--address", std::to_string(address)});
    SimulatorProcess sim(arguments);
    std::ostringstream command;
    command << VMR24CTL_EXECUTABLE << " scan --port " << sim.Path() << " --speed " << run.bitsPerSecond << " --from "
            << kFirst << " --to " << kLast << " --probe-ms " << run.probeMs << " >scan.txt 2>scan-err.txt";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.str().c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0 || Found("scan.txt") != kMeters) {
        std::fprintf(stderr, "the scan did not find exactly the three meters (status %d)\n", status);
        std::exit(1);
    }
    const double limit = LimitSeconds(run);
    std::printf("scan %d..%d, probe %3d ms  %6d bit/s  %7.2f s  limit %7.2f s  ratio %5.2f (goal <= 1.1)\n", kFirst,
                kLast, run.probeMs, run.bitsPerSecond, seconds, limit, seconds / limit);
    std::fflush(stdout);  // progress shows even when piped to a file
}

}  // namespace

int main()
{
    PrivateWorkingDirectory workingDirectory;  // the scan's output lands here
    std::printf("wire-time emulation, turnaround %.0f ms, %d bits per character, meters at 1, 100 and 247\n",
                kTurnaroundSeconds * 1000, kBitsPerCharacter);
    for (const Run& run : {Run{9600, 200}, Run{115200, 200}, Run{9600, 30}, Run{115200, 30}})
        Bench(run);
    return 0;
}

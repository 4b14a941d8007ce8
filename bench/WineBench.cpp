// The Windows vmr24ctl.exe under wine beside the native vmr24ctl: the same
// simulator with wire-time emulation, the same run, taking turns. A whole read
// and a log acquisition at 9600 and 115200 bit/s; wine reaches the simulator
// through the prefix's COM port. Each figure is the median of five runs of the
// whole command, start included. Goal: wine at most 1.1 times native.
//
//   vmr24-wine-bench      (keep a wineserver running: wineserver -p)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PrivateWorkingDirectory.h"
#include "SimulatorProcess.h"
#include "WineComPort.h"

namespace {

constexpr int kRuns = 5;
constexpr int kLogRecords = 200;

struct Task {
    const char* name;
    const char* arguments;  // after --port, --address and --speed
};

constexpr Task kTasks[] = {{"read", "-o bench.lod"}, {"logs", "--name bench --dir logs"}};

double Seconds(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system((command + " >bench-out.txt 2>&1").c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
        std::fprintf(stderr, "failed (status %d): %s\n", status, command.c_str());
        std::exit(1);
    }
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Bench(const Task& task, int bitsPerSecond)
{
    SimulatorProcess sim({"--wire-time", "--log-records", std::to_string(kLogRecords)});
    const WineComPort com(sim.Path());
    const std::string rest = " --address 1 --speed " + std::to_string(bitsPerSecond) + " " + task.arguments;
    const std::string native = std::string(VMR24CTL_EXECUTABLE) + " " + task.name + " --port " + sim.Path() + rest;
    const std::string wine = std::string(VMR24CTL_LAUNCHER) + " " + VMR24CTL_WINDOWS_EXECUTABLE + " " + task.name +
                             " --port " + com.Name() + rest;
    std::vector<double> nativeSeconds;
    std::vector<double> wineSeconds;
    for (int run = 0; run < kRuns; ++run) {
        nativeSeconds.push_back(Seconds(native));
        wineSeconds.push_back(Seconds(wine));
    }
    const double n = Median(nativeSeconds);
    const double w = Median(wineSeconds);
    std::printf("%-4s %6d bit/s  native %6.2f s  wine %6.2f s  ratio %5.2f (goal <= 1.1)\n", task.name,
                bitsPerSecond, n, w, w / n);
    std::fflush(stdout);  // progress shows even when piped to a file
}

}  // namespace

int main()
{
    PrivateWorkingDirectory workingDirectory;  // the files and traces land here
    std::printf("wire-time emulation, %d log records, median of %d runs of each whole command\n", kLogRecords, kRuns);
    for (const Task& task : kTasks)
        for (int bitsPerSecond : {9600, 115200})
            Bench(task, bitsPerSecond);
    return 0;
}

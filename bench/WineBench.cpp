// The Windows vmr24ctl.exe under wine beside the native vmr24ctl: the same
// simulator with wire-time emulation, the same run, taking turns. A whole read
// and a log acquisition at 9600 and 115200 bit/s; wine reaches the simulator
// through the prefix's COM port. Each figure is the median of five runs of the
// whole command, start included. Goal: wine at most 1.1 times native. Wine
// starts a process in some 0.4 s, which no code of ours can shorten, so each
// row also gives the ratio without each program's start (`--help` alone).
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

const std::string kNative = VMR24CTL_EXECUTABLE;
const std::string kWine = std::string(VMR24CTL_LAUNCHER) + " " + VMR24CTL_WINDOWS_EXECUTABLE;

struct Starts {
    double native;
    double wine;
};

Starts StartSeconds()
{
    std::vector<double> native;
    std::vector<double> wine;
    for (int run = 0; run < kRuns; ++run) {
        native.push_back(Seconds(kNative + " --help"));
        wine.push_back(Seconds(kWine + " --help"));
    }
    return {Median(native), Median(wine)};
}

void Bench(const Task& task, int bitsPerSecond, const Starts& starts)
{
    SimulatorProcess sim({"--wire-time", "--log-records", std::to_string(kLogRecords)});
    const WineComPort com(sim.Path());
    const std::string rest = " --address 1 --speed " + std::to_string(bitsPerSecond) + " " + task.arguments;
    const std::string native = kNative + " " + task.name + " --port " + sim.Path() + rest;
    const std::string wine = kWine + " " + task.name + " --port " + com.Name() + rest;
    std::vector<double> nativeSeconds;
    std::vector<double> wineSeconds;
    for (int run = 0; run < kRuns; ++run) {
        nativeSeconds.push_back(Seconds(native));
        wineSeconds.push_back(Seconds(wine));
    }
    const double n = Median(nativeSeconds);
    const double w = Median(wineSeconds);
    std::printf("%-4s %6d bit/s  native %6.2f s  wine %6.2f s  ratio %5.2f (goal <= 1.1)  without starts %5.2f\n",
                task.name, bitsPerSecond, n, w, w / n, (w - starts.wine) / (n - starts.native));
    std::fflush(stdout);  // progress shows even when piped to a file
}

}  // namespace

int main()
{
    PrivateWorkingDirectory workingDirectory;  // the files and traces land here
    std::printf("wire-time emulation, %d log records, median of %d runs of each whole command\n", kLogRecords, kRuns);
    const Starts starts = StartSeconds();
    std::printf("a start alone: native %.3f s, wine %.3f s\n", starts.native, starts.wine);
    for (const Task& task : kTasks)
        for (int bitsPerSecond : {9600, 115200})
            Bench(task, bitsPerSecond, starts);
    return 0;
}

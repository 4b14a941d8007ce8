// One settings file written to a line of 30 meters at once, beside what the
// line allows.
//
// Runs vmr24-sim with 30 meters and wire-time emulation (replies paced at the
// line's rate after a 5 ms meter turnaround) and times the list Write, every
// meter's Write interleaved on the one line, at 9600 and 115200 bit/s. Its
// limit is the longer of one meter's own Write (its pauses and its exchanges)
// and the wire time of every exchange on the line; the goal is at most 1.2
// times that. One meter after another would take 30 times one meter's Write.
//
//   vmr24-line-write-bench [--meters N]      (default 30)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PrivateWorkingDirectory.h"
#include "SimulatorProcess.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/WriteSequence.h"
#include "operations/LineWrite.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTurnaroundSeconds = 0.005;
constexpr int kBitsPerCharacter = 11;  // start, 8 data, no parity, 2 stop: the loader's default framing
constexpr int kReadOneBytes = 8 + 9;   // request and reply on the wire
constexpr int kWriteBytes = 10 + 10;

struct Speed {
    int bitsPerSecond;
};

double WireSeconds(const std::vector<RecordedRequest>& requests, int bitsPerSecond)
{
    double bytes = 0;
    for (const RecordedRequest& r : requests)
        bytes += r.function == 3 ? kReadOneBytes : kWriteBytes;
    return bytes * kBitsPerCharacter / bitsPerSecond + static_cast<double>(requests.size()) * kTurnaroundSeconds;
}

// The pauses one meter's Write must sit out, whatever the line does meanwhile.
double PauseSeconds(Cglt30_loaderDoc& settings)
{
    WriteSequence write = WriteSequence::Settings(settings);
    int pauses = 0;
    while (write.Next(false))
        pauses += write.Take(transfer::kSuccess);
    return pauses / 1000.0;
}

void BenchSpeed(const Speed& speed, int meterCount)
{
    std::vector<std::string> arguments{"--wire-time", "--turnaround", "5"};
    for (int address = 1; address <= meterCount; ++address)
        arguments.insert(arguments.end(), {"--address", std::to_string(address)});
    SimulatorProcess sim(arguments);

    Cglt30_loaderDoc settings("bench", "1");
    settings.Link().UsePort(sim.Port({.speed = speed.bitsPerSecond}));
    std::vector<std::unique_ptr<Cglt30_loaderDoc>> documents;
    std::vector<Cglt30_loaderDoc*> meters;
    for (int address = 1; address <= meterCount; ++address) {
        documents.push_back(std::make_unique<Cglt30_loaderDoc>("bench", std::to_string(address)));
        meters.push_back(documents.back().get());
    }
    const auto start = Clock::now();
    WriteToLine(settings, meters, {}, [](std::size_t) {});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const Cglt30_loaderDoc* meter : meters) {
        if (meter->transferStatus != transfer::kSuccess) {
            std::fprintf(stderr, "meter %d failed: 0x%08x\n", meter->commAddress,
                         static_cast<unsigned>(meter->transferStatus.load().Word()));
            std::exit(1);
        }
    }

    const std::vector<RecordedRequest> requests = sim.Requests();
    std::vector<RecordedRequest> first;
    for (const RecordedRequest& r : requests)
        if (r.slave == 1)
            first.push_back(r);
    const double oneMeter = PauseSeconds(settings) + WireSeconds(first, speed.bitsPerSecond);
    const double line = WireSeconds(requests, speed.bitsPerSecond);
    const double limit = std::max(oneMeter, line);
    std::printf("%d meters %6d bit/s  %8.1f s  limit %7.1f s (one meter %5.1f s, line %6.1f s)  ratio %4.2f"
                "  one after another ~%6.0f s\n",
                meterCount, speed.bitsPerSecond, seconds, limit, oneMeter, line, seconds / limit,
                oneMeter * meterCount);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    int meters = 30;
    if (argc == 3 && std::strcmp(argv[1], "--meters") == 0)
        meters = std::atoi(argv[2]);
    if (meters < 1 || meters > 247) {
        std::fprintf(stderr, "usage: vmr24-line-write-bench [--meters 1..247]\n");
        return 2;
    }
    PrivateWorkingDirectory workingDirectory;  // the trace lands here
    std::printf("wire-time emulation, turnaround %.0f ms, %d bits per character\n", kTurnaroundSeconds * 1000,
                kBitsPerCharacter);
    for (const Speed& speed : {Speed{9600}, Speed{115200}})
        BenchSpeed(speed, meters);
    return 0;
}

// What a serial-to-Ethernet gateway costs: a whole Read through the simulator
// on TCP loopback (tcp:127.0.0.1:PORT) beside the same Read over its
// pseudo-terminal, neither with wire-time emulation, so that only the loader's
// own path differs. The two alternate, so that a busy machine slows both
// alike; medians and fastest runs are reported, and the ratio of the medians
// should stay at or below 1.1.
//
//   vmr24-gateway-bench [--rounds N]      (default 30)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PrivateWorkingDirectory.h"
#include "SimulatorProcess.h"
#include "document/Cglt30_loaderDoc.h"
#include "operations/Workers.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Transport {
    const char* name;
    SimulatorProcess& sim;
    std::vector<double> seconds;
};

double TimedRead(const SimulatorProcess& sim)
{
    const std::string device = sim.Path();
    Cglt30_loaderDoc doc("bench", "1", DocumentClock{[](int) {}, [] { return std::time(nullptr); }});
    doc.Link().UsePort(sim.Port());
    const auto start = Clock::now();
    const TransferStatus status = ReadWorker(doc);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (status != transfer::kSuccess) {
        std::fprintf(stderr, "Read over %s failed: 0x%08x\n", device.c_str(), static_cast<unsigned>(status.Word()));
        std::exit(1);
    }
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const Transport& t)
{
    std::printf("whole Read over %-16s median %7.2f ms  fastest %7.2f ms\n", t.name, Median(t.seconds) * 1000,
                *std::min_element(t.seconds.begin(), t.seconds.end()) * 1000);
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 30;
    if (argc == 3 && std::strcmp(argv[1], "--rounds") == 0)
        rounds = std::atoi(argv[2]);
    if (rounds < 1) {
        std::fprintf(stderr, "usage: vmr24-gateway-bench [--rounds N]\n");
        return 2;
    }
    PrivateWorkingDirectory workingDirectory;  // the trace lands here
    SimulatorProcess pty({}, SimulatorProcess::Transport::PseudoTerminal);
    SimulatorProcess tcp({}, SimulatorProcess::Transport::Tcp);
    std::vector<Transport> transports{{"pseudo-terminal", pty, {}}, {"tcp: loopback", tcp, {}}};
    for (Transport& t : transports)
        TimedRead(t.sim);  // the first run pays for cold caches
    for (int round = 0; round < rounds; ++round) {
        for (Transport& t : transports)
            t.seconds.push_back(TimedRead(t.sim));
    }
    std::printf("%d rounds, no wire-time emulation\n", rounds);
    for (const Transport& t : transports)
        Report(t);
    std::printf("ratio of the medians, tcp: / pseudo-terminal: %.3f (goal <= 1.1)\n",
                Median(transports[1].seconds) / Median(transports[0].seconds));
    return 0;
}

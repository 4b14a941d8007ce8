// How close the loader's exchanges come to what the line itself allows.
//
// Runs vmr24-sim with wire-time emulation (replies paced at the line's rate
// after a meter turnaround) and times single transfers, a whole Read, a whole
// Write (its deliberate waits skipped and reported apart) and a log
// acquisition, each beside its wire-time limit: the bytes of every request and
// reply at the line's bits per character and speed, plus one turnaround per
// exchange. A further Read meets late replies: its time shows what they cost, and
// its file must equal the prompt meter's. A monitor tick (the live values of
// one meter, texts and CSV row) is timed the same way. The whole Read is timed
// again with its frames handed to a reader as the traffic window takes them,
// and the hand-over of one frame on its own.
//
//   vmr24-bench [--records N]      (default 4000 log records)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "PrivateWorkingDirectory.h"
#include "SimulatorProcess.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"
#include "monitor/MonitorSession.h"
#include "operations/Workers.h"
#include "serial/protocol/Frames.h"
#include "serial/exchange/SerialLine.h"
#include "serial/traffic/TrafficBuffer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTurnaroundSeconds = 0.005;
constexpr int kBitsPerCharacter = 11;  // start, 8 data, no parity, 2 stop: the loader's default framing

// Bytes on the wire of one exchange, request and reply.
constexpr int ReadBytes(int registers) { return 8 + 4 * registers + 5; }
constexpr int kWriteBytes = 10 + 10;
// A monitor tick reads ten registers and then two.
constexpr int kMonitorTickBytes = 8 + 45 + 8 + 13;

struct Speed {
    int bitsPerSecond;
};

struct Workload {
    int exchanges = 0;
    int bytes = 0;  // of every request and reply

    constexpr Workload Reads(int count, int registers) const
    {
        return {exchanges + count, bytes + count * ReadBytes(registers)};
    }
    constexpr Workload Writes(int count) const { return {exchanges + count, bytes + count * kWriteBytes}; }
    double LimitSeconds(int bitsPerSecond) const
    {
        return static_cast<double>(bytes) * kBitsPerCharacter / bitsPerSecond + exchanges * kTurnaroundSeconds;
    }
};

// Exchanges of a whole Read and a whole Write, counted from their sequences. A
// Read takes runs of consecutive registers: the status, key lock, moving
// average and each time signal's enable alone, the product read-back area (10),
// the inputs and each output's second run (3), each output's first run (2),
// the logging settings (11) and each sub-signal's window (4).
constexpr Workload kFullRead =
    Workload{}.Reads(3 + 3, 1).Reads(1, 10).Reads(4, 3).Reads(3, 2).Reads(1, 11).Reads(3 * 16, 4).Writes(3 * (1 + 16) +
                                                                                                         2);
constexpr int kTimeSignalWrites = 3 * (1 + 1 + 16 * 5);
constexpr Workload kFullWrite = Workload{}.Reads(1, 1).Writes(1 + 3 + 12 + 18 + 10 + kTimeSignalWrites + 2 + 1 + 1);

void Report(const char* what, int bitsPerSecond, double seconds, double limit, const char* note = "")
{
    std::printf("%-28s %6d bit/s  %9.3f s  limit %9.3f s  ratio %5.2f %s\n", what, bitsPerSecond, seconds, limit,
                seconds / limit, note);
    std::fflush(stdout);  // progress shows even when piped to a file
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Time(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Check(TransferStatus status, const char* what)
{
    if (status != transfer::kSuccess) {
        std::fprintf(stderr, "%s failed: 0x%08x\n", what, static_cast<unsigned>(status.Word()));
        std::exit(1);
    }
}

std::vector<std::string> Meter(const std::vector<std::string>& more = {})
{
    std::vector<std::string> arguments{"--wire-time", "--turnaround", "5"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// A whole Read saved as a settings file; the file's bytes.
std::vector<std::uint8_t> ReadIntoFile(const Speed& speed, const std::vector<std::string>& meter, double& seconds)
{
    SimulatorProcess sim(meter);
    Cglt30_loaderDoc doc("bench", "1", DocumentClock{[](int) {}, [] { return std::time(nullptr); }});
    doc.Link().UsePort(sim.Port({.speed = speed.bitsPerSecond}));
    seconds = Time([&] { Check(ReadWorker(doc), "Read"); });
    std::string error;
    if (!SaveDocumentFile(doc, "bench.lod", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    std::ifstream file("bench.lod", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Reads of a meter that answers late, repeats itself and misses requests:
// each fault should cost what it takes on the line (its lateness, a time-out,
// a catch-up read) and no value may land in the wrong parameter.
void BenchFaultyReads(const Speed& speed)
{
    struct Mix {
        const char* what;
        std::vector<std::string> faults;
    };
    const Mix mixes[] = {
        {"whole Read, 5 % late", {"--fault-rate", "0.05:delay=330", "--seed", "5"}},
        {"whole Read, 5/2/2 % l/r/lost",
         {"--fault-rate", "0.05:delay=300", "--fault-rate", "0.02:dup=50", "--fault-rate", "0.02:silent", "--seed",
          "5"}},
    };
    double prompt = 0;
    const auto expected = ReadIntoFile(speed, Meter(), prompt);
    for (const Mix& mix : mixes) {
        double faulty = 0;
        if (ReadIntoFile(speed, Meter(mix.faults), faulty) != expected) {
            std::fprintf(stderr, "%s brought wrong values\n", mix.what);
            std::exit(1);
        }
        char note[64];
        std::snprintf(note, sizeof note, "(file right; prompt %.3f s)", prompt);
        Report(mix.what, speed.bitsPerSecond, faulty, kFullRead.LimitSeconds(speed.bitsPerSecond), note);
    }
}

// Times the work while its frames go to a buffer that another thread empties
// every 100 ms, as the traffic window does.
double WithTrafficShown(const std::function<void()>& work)
{
    LineTraffic& traffic = SerialLine::Shared().Traffic();
    TrafficBuffer buffer(10000);
    traffic.SetListener([&buffer](const TrafficEvent& event) { buffer.Push(event); });
    std::atomic<bool> done{false};
    std::thread viewer([&] {
        while (!done) {
            buffer.Take();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const double seconds = Time(work);
    done = true;
    viewer.join();
    traffic.SetListener({});
    return seconds;
}

// What an exchange pays to hand one request and its reply to the traffic window.
void BenchTrafficHandOver()
{
    LineTraffic traffic;
    TrafficBuffer buffer(10000);
    traffic.SetListener([&buffer](const TrafficEvent& event) { buffer.Push(event); });
    const auto request = frame::ReadRequest(1, 0x0100, 10);
    std::vector<std::uint8_t> reply{1, frame::kReadFunction, 40};
    reply.resize(3 + 40 + 2);
    frame::PutCrc(reply.data(), reply.size() - 2);
    constexpr int kExchanges = 100000;
    const double seconds = Time([&] {
        for (int i = 0; i < kExchanges; ++i) {
            traffic.Sent({request.begin(), request.end()}, LineTraffic::Clock::now());
            traffic.Received(reply);
            if (i % 1000 == 0)
                buffer.Take();
        }
    });
    std::printf("traffic hand-over: %.2f us an exchange (request and a ten-register reply, decoded)\n",
                seconds / kExchanges * 1e6);
}

void BenchSpeed(const Speed& speed, int records)
{
    SimulatorProcess sim(Meter({"--log-records", std::to_string(records)}));
    int waitedMs = 0;
    Cglt30_loaderDoc doc("bench", "1",
                         DocumentClock{[&](int ms) { waitedMs += ms; }, [] { return std::time(nullptr); }});
    doc.Link().UsePort(sim.Port({.speed = speed.bitsPerSecond}));
    const int bps = speed.bitsPerSecond;

    constexpr int kRepeats = 50;
    Check(doc.Link().Connect(false) != 0 ? transfer::kNoReply : transfer::kSuccess, "open");
    std::int32_t value = 0;
    const double read = Time([&] {
        for (int i = 0; i < kRepeats; ++i)
            Check(doc.Link().ReadWithRetry(0x0110, &value, 0), "read");
    });
    const double write = Time([&] {
        for (int i = 0; i < kRepeats; ++i)
            Check(doc.Link().WriteWithRetry(0x0700, 8), "write");
    });
    doc.Link().Connect(true);
    Report("one register read (mean)", bps, read / kRepeats, Workload{}.Reads(1, 1).LimitSeconds(bps));
    Report("one register write (mean)", bps, write / kRepeats, Workload{}.Writes(1).LimitSeconds(bps));

    // Taking turns, so that a busy moment of the machine does not fall on one side only.
    std::vector<double> plain, shown;
    for (int i = 0; i < 3; ++i) {
        plain.push_back(Time([&] { Check(ReadWorker(doc), "Read"); }));
        shown.push_back(WithTrafficShown([&] { Check(ReadWorker(doc), "Read"); }));
    }
    Report("whole Read (median of 3)", bps, Median(plain), kFullRead.LimitSeconds(bps));
    Report("whole Read, traffic shown", bps, Median(shown), kFullRead.LimitSeconds(bps), "(median of 3)");
    waitedMs = 0;
    const double fullWrite = Time([&] { Check(WriteWorker(doc), "Write"); });
    char note[64];
    std::snprintf(note, sizeof note, "(+ %.1f s of meter waits)", waitedMs / 1000.0);
    Report("whole Write", bps, fullWrite, kFullWrite.LimitSeconds(bps), note);

    const Workload logs = Workload{}.Reads(1, 1).Reads(1, 3).Writes(records).Reads(records, 4);
    std::snprintf(note, sizeof note, "(%d records)", records);
    Report("log acquisition", bps, Time([&] { Check(LogWorker(doc), "Acquire logs"); }), logs.LimitSeconds(bps), note);
}

// The first tick also reads the decimal counts; the ones after it are what a run repeats.
void BenchMonitorTick(const Speed& speed)
{
    SimulatorProcess sim(Meter());
    const std::vector<MonitoredMeter> meters{MonitoredMeter::WithDefaults(1, "bench")};
    MonitorOptions options{500, true, "."};
    MonitorSession session;
    if (!session.Start(meters, options, sim.Port({.speed = speed.bitsPerSecond}))) {
        std::fprintf(stderr, "monitor: the port did not open\n");
        std::exit(1);
    }
    session.Apply(session.Poll());
    constexpr int kTicks = 50;
    bool allRead = true;
    const double seconds = Time([&] {
        for (int i = 0; i < kTicks; ++i) {
            for (const MeterReading& reading : session.Apply(session.Poll()))
                allRead = allRead && reading.ok;
        }
    });
    session.Stop();
    if (!allRead) {
        std::fprintf(stderr, "monitor: a reading failed\n");
        std::exit(1);
    }
    const double limit =
        kMonitorTickBytes * kBitsPerCharacter / static_cast<double>(speed.bitsPerSecond) + 2 * kTurnaroundSeconds;
    Report("monitor tick (mean)", speed.bitsPerSecond, seconds / kTicks, limit, "(texts and CSV row included)");
}

}  // namespace

int main(int argc, char** argv)
{
    int records = 4000;
    if (argc == 3 && std::strcmp(argv[1], "--records") == 0)
        records = std::atoi(argv[2]);
    if (records < 1 || records > 4000) {
        std::fprintf(stderr, "usage: vmr24-bench [--records 1..4000]\n");
        return 2;
    }
    PrivateWorkingDirectory workingDirectory;  // the trace and the log CSV land here
    std::printf("wire-time emulation, turnaround %.0f ms, %d bits per character\n", kTurnaroundSeconds * 1000,
                kBitsPerCharacter);
    BenchTrafficHandOver();
    for (const Speed& speed : {Speed{9600}, Speed{115200}}) {
        BenchSpeed(speed, records);
        BenchFaultyReads(speed);
        BenchMonitorTick(speed);
    }
    return 0;
}

// A whole site in one `vmr24ctl monitor`: 300 meters on 10 lines (five
// pseudo-terminals, five gateways on TCP), every simulator with wire-time
// emulation at 9600 bit/s and a 5 ms meter turnaround.
//
// 1. The first polling cycle of the site (every meter's values, energy and
//    decimal counts) beside the slowest line's limit, the lines running in
//    parallel: the wire time of every exchange of that line plus the
//    turnarounds. Goal: at most 1.1 times the limit.
// 2. /metrics scrape latency with the 300 meters while the lines poll
//    (p50, p99 of 300 scrapes). Goal: p99 at most 10 ms.
// 3. The monitor's resident memory after the scrapes (VmRSS, and the peak
//    VmHWM). Goal: at most 30 MB.
//
//   vmr24-site-bench
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ReadWholeFile.h"
#include "PrivateWorkingDirectory.h"
#include "SimulatorProcess.h"
#include "SpawnWithOutput.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLines = 10;
constexpr int kMetersPerLine = 30;
constexpr int kBitsPerSecond = 9600;
constexpr int kBitsPerCharacter = 11;  // start, 8 data, no parity, 2 stop: the default framing
constexpr double kTurnaroundSeconds = 0.005;
constexpr int kRequestBytes = 8;
// A meter's first reading: 0x0100..0x0109, 0x010A..0x010B, then its decimal counts 0x1999.
constexpr int kRegistersPerExchange[] = {10, 2, 1};
constexpr int kScrapes = 300;

double WireSeconds(int bytes) { return static_cast<double>(bytes * kBitsPerCharacter) / kBitsPerSecond; }

double LineLimitSeconds()
{
    double meter = 0;
    for (const int registers : kRegistersPerExchange)
        meter += WireSeconds(kRequestBytes + 5 + 4 * registers) + kTurnaroundSeconds;
    return kMetersPerLine * meter;
}

void Fail(const std::string& why)
{
    std::fprintf(stderr, "vmr24-site-bench: %s\n", why.c_str());
    std::exit(1);
}

// The time of one GET /metrics on 127.0.0.1, and whether a body came.
double ScrapeMilliseconds(int port, std::size_t& bodySize)
{
    const auto start = Clock::now();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        Fail("cannot connect to /metrics");
    const std::string request = "GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[65536];
    bodySize = 0;
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        bodySize += static_cast<std::size_t>(n);
    ::close(fd);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A field of /proc/PID/status, in MB.
double StatusMegabytes(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1) / 1024.0;  // given in kB
    return -1;
}

std::size_t Rows()
{
    std::ifstream in("out.txt");
    return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
}

}  // namespace

int main()
{
    PrivateWorkingDirectory folder;
    std::vector<std::string> meters{"--wire-time", "--turnaround", "5"};
    for (int address = 1; address <= kMetersPerLine; ++address)
        meters.insert(meters.end(), {"--address", std::to_string(address)});
    std::vector<std::unique_ptr<SimulatorProcess>> lines;
    std::ofstream site("site.ini");
    site << "interval = 500\n";
    for (int k = 0; k < kLines; ++k) {
        lines.push_back(std::make_unique<SimulatorProcess>(
            meters, k % 2 == 0 ? SimulatorProcess::Transport::PseudoTerminal : SimulatorProcess::Transport::Tcp));
        site << "[line]\nport = " << lines.back()->Path() << "\naddress = 1-" << kMetersPerLine << "\n";
    }
    site.close();

    const auto start = Clock::now();
    const pid_t monitor =
        SpawnWithOutput({VMR24CTL_EXECUTABLE, "monitor", "--site", "site.ini", "--metrics", "127.0.0.1:0"});
    if (monitor < 0)
        Fail("cannot start vmr24ctl");
    const std::size_t firstCycle = 1 + kLines * kMetersPerLine;  // the header, then a row a meter
    while (Rows() < firstCycle) {
        if (Clock::now() - start > std::chrono::minutes(2))
            Fail("no full cycle within 2 minutes: " + ReadWholeFile("err.txt"));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double cycle = std::chrono::duration<double>(Clock::now() - start).count();
    const double limit = LineLimitSeconds();
    std::printf("site cycle, %d lines x %d meters at %d bit/s  %6.2f s  slowest line's limit %6.2f s  ratio %5.2f "
                "(goal <= 1.1)\n",
                kLines, kMetersPerLine, kBitsPerSecond, cycle, limit, cycle / limit);
    if (ReadWholeFile("out.txt").find("ERROR") != std::string::npos)
        Fail("a reading failed: " + ReadWholeFile("err.txt"));

    const std::string err = ReadWholeFile("err.txt");
    const std::string announced = "metrics on http://127.0.0.1:";
    const auto at = err.find(announced);
    if (at == std::string::npos)
        Fail("no metrics address: " + err);
    const int port = std::atoi(err.c_str() + at + announced.size());
    std::vector<double> times;
    std::size_t bodySize = 0;
    for (int scrape = 0; scrape < kScrapes; ++scrape)
        times.push_back(ScrapeMilliseconds(port, bodySize));
    std::sort(times.begin(), times.end());
    std::printf("/metrics with %d meters, %zu bytes, while polling: p50 %.2f ms  p99 %.2f ms  max %.2f ms "
                "(goal p99 <= 10 ms)\n",
                kLines * kMetersPerLine, bodySize, times[times.size() / 2], times[times.size() * 99 / 100],
                times.back());
    std::printf("resident memory: %.1f MB, peak %.1f MB (goal <= 30 MB)\n", StatusMegabytes(monitor, "VmRSS"),
                StatusMegabytes(monitor, "VmHWM"));
    kill(monitor, SIGTERM);
    int status = 0;
    waitpid(monitor, &status, 0);
    return 0;
}

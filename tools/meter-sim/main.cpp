// vmr24-sim: VMR24 meters on a pseudo-terminal or behind a TCP gateway.
#include <poll.h>
#include <signal.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "CommandLine.h"
#include "ExchangeTimes.h"
#include "MeterLine.h"
#include "PtyEndpoint.h"
#include "RequestDelimiter.h"
#include "TcpEndpoint.h"
#include "WirePacer.h"

namespace {

// A frame's bytes arrive together; a pause this long inside one means the rest is lost.
constexpr int kSilenceMs = 20;

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

// Blocks the stop signals outside the wait, so that none slips in between the check and the wait.
sigset_t InstallStopSignals()
{
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigset_t stops, previous;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigprocmask(SIG_BLOCK, &stops, &previous);
    sigdelset(&previous, SIGTERM);
    sigdelset(&previous, SIGINT);
    return previous;
}

std::map<std::uint8_t, RegisterBank> BuildMeters(const SimulatorOptions& options, const LogStore& log)
{
    std::map<std::uint8_t, RegisterBank> meters;
    for (std::uint8_t address : options.addresses)
        meters.try_emplace(address, address, log, options.logging, options.settingModeRequired);
    for (const RegisterPreset& p : options.presets) {
        for (auto& [address, meter] : meters) {
            if (p.address != 0 && p.address != address)
                continue;
            const bool known = p.timeSignal != 0 ? meter.PresetTimeSignal(p.timeSignal, p.subSignal, p.reg, p.value)
                                                 : meter.Preset(p.reg, p.value);
            if (!known) {
                char name[8];
                std::snprintf(name, sizeof name, "0x%04X", p.reg);
                throw std::invalid_argument(std::string("cannot preset register ") + name +
                                            " (unknown, a log register, or a value out of range)");
            }
        }
        if (p.address != 0 && !meters.contains(static_cast<std::uint8_t>(p.address)))
            throw std::invalid_argument("--set names meter " + std::to_string(p.address) + ", which is not simulated");
    }
    return meters;
}

// The line as the simulator reads it. Where it echoes, every byte goes back at
// once, as an adapter hands back what it sends whatever the meter is doing, so
// bytes that come while a reply is held back are read (and echoed) then and
// handled after it.
struct LineInput {
    LineEndpoint& endpoint;
    bool echo = false;
    std::vector<std::uint8_t> held;

    void Take()
    {
        std::array<std::uint8_t, 256> buffer{};
        const std::size_t n = endpoint.Read(buffer.data(), buffer.size());
        if (echo)
            endpoint.Write(buffer.data(), n);
        held.insert(held.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    }
};

// Sleeps with the stop signals let through, so that a long reply delay does not
// hold up a stop; an echoing line is read meanwhile.
bool SleepUntil(WirePacer::Clock::time_point wakeUp, LineInput& input, const sigset_t& waitMask)
{
    while (!stopRequested) {
        const auto left = wakeUp - WirePacer::Clock::now();
        if (left <= WirePacer::Clock::duration::zero())
            return true;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        pollfd line{input.endpoint.Descriptor(), POLLIN, 0};
        if (::ppoll(&line, input.echo ? 1 : 0, &wait, &waitMask) > 0 && (line.revents & POLLIN))
            input.Take();
    }
    return false;
}

std::unique_ptr<LineEndpoint> OpenEndpoint(const SimulatorOptions& options)
{
    if (options.tcpPort)
        return std::make_unique<TcpEndpoint>(*options.tcpPort);
    return std::make_unique<PtyEndpoint>(options.linkPath);
}

void Serve(LineInput& input, MeterLine& line, const WirePacer& pacer, ExchangeTimes& times, const sigset_t& waitMask)
{
    LineEndpoint& endpoint = input.endpoint;
    RequestDelimiter delimiter;
    while (!stopRequested) {
        std::array<pollfd, 2> p{pollfd{endpoint.Descriptor(), POLLIN, 0},
                                pollfd{endpoint.ControlDescriptor(), POLLIN, 0}};
        timespec silence{0, kSilenceMs * 1000000L};
        const int ready = ::ppoll(p.data(), p.size(), delimiter.HasPartialRequest() ? &silence : nullptr, &waitMask);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            throw std::runtime_error("poll failed");
        if (ready == 0) {
            delimiter.Silence();
            continue;
        }
        // A loader that closed or connected anew starts the stream afresh; its data waits for the next round.
        if (p[1].revents & POLLIN) {
            endpoint.OnControlEvent();
            delimiter.Silence();
            continue;
        }
        // A hang-up is read too: that is how a socket learns that its loader has gone.
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        input.Take();
        while (!input.held.empty()) {
            const auto received = WirePacer::Clock::now();
            delimiter.Append(input.held.data(), input.held.size());
            input.held.clear();
            while (const auto request = delimiter.NextRequest()) {
                // One reply after another, as a single device answers: later requests wait meanwhile.
                const auto reply = line.Handle(*request);
                const auto replied =
                    reply ? pacer.Send(endpoint, received, request->size(), reply->bytes, reply->delay) : received;
                times.Record(*request, reply.has_value(), received, replied);
                if (reply && reply->repeatAfter)
                    pacer.Send(endpoint, WirePacer::Clock::now(), 0, reply->bytes, *reply->repeatAfter);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    SimulatorOptions options;
    try {
        options = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "vmr24-sim: " << e.what() << '\n';
        return 2;
    }
    if (options.showHelp) {
        std::cout << CommandLine::Help();
        return 0;
    }
    try {
        const sigset_t waitMask = InstallStopSignals();
        const LogStore log(options.log);
        auto meters = BuildMeters(options, log);
        RequestRecorder recorder(options.recordPath);
        if (recorder.Failed())
            throw std::runtime_error("cannot open the record file " + options.recordPath);
        ExchangeTimes times(options.timesPath);
        if (times.Failed())
            throw std::runtime_error("cannot open the record file " + options.timesPath);
        MeterLine line(meters, options.faults, recorder);
        const std::unique_ptr<LineEndpoint> endpoint = OpenEndpoint(options);
        LineInput input{*endpoint, options.echo, {}};
        const WirePacer pacer(options.wire, [&input, &waitMask](WirePacer::Clock::time_point wakeUp) {
            return SleepUntil(wakeUp, input, waitMask);
        });
        std::cout << "ready " << endpoint->DeviceText() << std::endl;
        Serve(input, line, pacer, times, waitMask);
    } catch (const std::exception& e) {
        std::cerr << "vmr24-sim: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

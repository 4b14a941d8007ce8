#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TemporaryFolder.h"
#include "serial/transport/LinePort.h"

// One request as the simulator received it. `value` is the value written by
// function 6, or the number of registers asked for by function 3.
struct RecordedRequest {
    std::uint8_t slave = 0;
    std::uint8_t function = 0;
    std::uint16_t reg = 0;
    std::int32_t value = 0;
    bool answered = false;

    bool operator==(const RecordedRequest&) const = default;
};

// A request with the simulator's times: when it arrived and when its reply had
// left (the arrival again when nobody answered), in microseconds.
struct TimedRequest {
    RecordedRequest request;
    long long arrivedUs = 0;
    long long repliedUs = 0;
};

// A running vmr24-sim on a private pseudo-terminal link, or behind a TCP
// gateway on a free loopback port.
// Under wine the simulator is always the gateway: a Windows program cannot
// make the prefix's COM link (the command-line tests map those).
class SimulatorProcess {
public:
    enum class Transport { PseudoTerminal, Tcp };

    // Starts the simulator with the given extra options and waits until it answers.
    // Throws std::runtime_error when it does not come up.
    explicit SimulatorProcess(const std::vector<std::string>& extraArguments = {},
                              Transport transport = Transport::PseudoTerminal);
    // On a pseudo-terminal behind a link of the caller's: an adapter that
    // comes back, or another one plugged in, under the name of one before.
    struct OnLink {
        std::string path;
    };
    SimulatorProcess(OnLink link, const std::vector<std::string>& extraArguments);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // The link path, or "tcp:127.0.0.1:PORT".
    const std::string& Path() const { return devicePath_; }
    // Its line with the framing given (the loader's defaults unless told).
    LinePort Port(const LineSettings& settings = {}) const { return {devicePath_, settings}; }

    // Every request received so far, in order.
    std::vector<RecordedRequest> Requests() const;
    // The same without the reads that bring a meter back in step after a
    // failed attempt: the requests an operation itself made.
    std::vector<RecordedRequest> OperationRequests() const;
    // Every request dealt with so far, with its times.
    std::vector<TimedRequest> TimedRequests() const;
    void ClearRequests();

    // Ends the simulator and waits for it; the link goes with it.
    void Stop() { process_.Stop(); }
#ifndef _WIN32
    // Ends it at once: its line hangs up, its link stays behind, pointing nowhere.
    void Kill() { process_.Kill(); }
    // Holds it: its line stays open and silent.
    void Pause() { process_.Pause(); }
#endif

private:
    SimulatorProcess(std::optional<std::string> link, const std::vector<std::string>& extraArguments,
                     Transport transport);
    // Returns the device the simulator reports ready on.
    std::string Launch(const std::vector<std::string>& arguments);

    TemporaryFolder folder_;
    std::string devicePath_;
    std::string recordPath_;
    std::string timesPath_;
    ChildProcess process_;
};

#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <stop_token>
#include <string>

#include "document/RegisterBinding.h"
#include "serial/exchange/comm.h"
#include "serial/protocol/TransferStatus.h"
#include "serial/transport/LinePort.h"

// How the document waits and tells the time: real in the program, scripted in tests.
struct DocumentClock {
    using Sleep = std::function<void(int milliseconds, std::stop_token stop)>;
    using ScriptedSleep = std::function<void(int milliseconds)>;
    using Now = std::function<std::time_t()>;

    DocumentClock(Sleep wait, Now clock) : sleep(std::move(wait)), now(std::move(clock)) {}
    // A scripted wait need not wake early: the link checks the stop request around every wait.
    DocumentClock(ScriptedSleep wait, Now clock);

    // Waits the given time, or less once stop is requested.
    Sleep sleep;
    Now now;

    static DocumentClock Real();
};

// One meter's link over its line: the connection, the retries, the reads
// whose values count only once proven, the stop request and the progress of
// the operation running on it. The meter is the owner's address, read at
// every exchange.
class MeterLink {
public:
    // What a stopped sequence ends with; the user sees it as an abnormal end.
    static constexpr TransferStatus kStopped = transfer::kStopped;

    MeterLink(const std::int32_t& address, DocumentClock clock);
    MeterLink(const MeterLink&) = delete;
    MeterLink& operator=(const MeterLink&) = delete;

    // --- the line ---
    // The line Connect opens: copied in from the communication settings before each operation.
    void UsePort(LinePort port) { port_ = std::move(port); }
    const LinePort& Port() const { return port_; }
    // The loader always traces its operations; the command-line tool's
    // single-register commands trace only on request.
    void SetTrace(bool trace) { trace_ = trace; }
    // Opens the port (0) or fails (1); with `close`, closes it. Either starts the progress anew.
    int Connect(bool close);
    bool IsConnected() const;
    // Why the last Connect could not open the port: the device and the reason.
    const Cause& ConnectFailure() const { return connection_->OpenCause(); }
    bool AdapterEchoesUnasked() const { return connection_->AdapterEchoesUnasked(); }
    // Why the port's device went away during the operation; empty while it did not.
    Cause PortLoss() const { return connection_->LossCause(); }
    // The longest the meter's replies came after their time ran out; 0 while none did.
    std::chrono::milliseconds MeterLateness() const { return connection_->Lateness(Slave()); }
    // From now on this link's exchanges go over holder's connection, which
    // must outlive it: the meters of one line at once, the holder opening the port.
    void UseConnectionOf(MeterLink& holder) { connection_ = holder.connection_; }
    // The same with a connection of the caller's, to a line of its own.
    void UseConnection(comm& connection) { connection_ = &connection; }
    // The time of the line, in which its exchanges and pauses are counted.
    std::chrono::steady_clock::time_point LineTime() const { return connection_->LineTime(); }
    const DocumentClock& Clock() const { return clock_; }
    // Waits on the clock, less once stop is requested.
    void Pause(int milliseconds, std::stop_token stop) const { clock_.sleep(milliseconds, std::move(stop)); }
    // The same, woken by the operation's own stop request.
    void Wait(int milliseconds) const { clock_.sleep(milliseconds, stop_); }

    // --- exchanges, each repeated while it brings no usable reply ---
    TransferStatus ReadWithRetry(std::uint16_t reg, std::int32_t* dest, std::uint16_t lastIndex);
    TransferStatus WriteWithRetry(std::uint16_t reg, std::int32_t value);
    // A resynchronising read that proves the values read before it (see comm::Confirm).
    TransferStatus ConfirmWithRetry();

    // --- reads that count only once proven ---
    // A read reply does not name its register: a reply that comes late or twice
    // could be taken for the next one's. Steps are therefore run in order and a
    // step's values count only once a reply that names its request (a write
    // echo, a resynchronising read) has followed them with nothing unowed in
    // between; a step in doubt is read again, its selectors set anew (`again`).
    struct ReadStep {
        std::function<TransferStatus(bool again)> setUp;  // may be empty: the reads depend on nothing
        std::function<TransferStatus()> reads;
    };
    // `closing` ends the run with replies that name their requests (or nothing:
    // a resynchronising read ends it); `onProven` takes each step once proven, in order.
    TransferStatus RunCheckedReads(std::span<const ReadStep> steps, const std::function<TransferStatus()>& closing,
                                   const std::function<TransferStatus(std::size_t)>& onProven = {});
    // Consecutive registers are read as one run.
    TransferStatus ReadTable(std::span<const RegisterBinding> table);

    // --- stop request of the operation running on the link ---
    // Sequences start no transfer once it is set and wake from their waits; what
    // a worker sends to leave the meter in order still goes out.
    void SetStopToken(std::stop_token stop) { stop_ = std::move(stop); }
    bool StopRequested() const { return stop_.stop_requested(); }

    // --- progress of the operation, read from other threads ---
    std::int32_t ProgressCount() const { return progressCount_; }
    std::int32_t ProgressTotal() const { return progressTotal_; }
    void SetProgressTotal(std::int32_t total) { progressTotal_ = total; }
    // Counts exchanges done; a negative count takes them back.
    void AddProgress(std::int32_t exchanges) { SetProgress(progressCount_ + exchanges); }
    void SetProgress(std::int32_t count);
    void CompleteProgress() { SetProgress(progressTotal_.load()); }
    // Told, on the operation's thread, each time the progress moves, so that
    // a window follows it without asking. Set while no operation runs.
    void SetProgressListener(std::function<void()> listener) { progressListener_ = std::move(listener); }

private:
    std::uint8_t Slave() const { return static_cast<std::uint8_t>(address_ & 0xFF); }
    TransferStatus ReadRun(std::span<const RegisterBinding> run);

    const std::int32_t& address_;
    DocumentClock clock_;
    std::stop_token stop_;
    LinePort port_;
    bool trace_ = true;
    std::atomic<std::int32_t> progressTotal_{300};
    std::atomic<std::int32_t> progressCount_{0};
    std::function<void()> progressListener_;
    comm ownConnection_;
    comm* connection_ = &ownConnection_;
};

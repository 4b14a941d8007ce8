#pragma once
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resources/causes/Cause.h"
#include "resources/causes/CauseText.h"
#include "serial/claim/LineClaim.h"
#include "serial/exchange/SerialLine.h"
#include "serial/protocol/TransferStatus.h"
#include "serial/traffic/LogFile.h"
#include "serial/transport/LinePort.h"
#include "serial/transport/LineSettings.h"

// A connection to the meters over a serial line, by default the one the
// process's connections share. Opening claims the line and fails while another
// connection holds it; closing releases it.
class comm {
public:
    // Upper bound of every read and write, as the meters are specified for.
    static constexpr std::chrono::milliseconds kExchangeTimeout{200};

    explicit comm(SerialLine& line = SerialLine::Shared()) : line_(line) {}
    comm(const comm&) = delete;
    comm& operator=(const comm&) = delete;
    virtual ~comm();

    // Opens the port's device with its framing; `trace` writes the trace file anew.
    bool OpenPort(const LinePort& port, bool trace);
    void ClosePort();
    // Open by any connection of the line.
    bool IsPortOpen() const;
    // The time the open line counts its deadlines in (the steady clock when none is open).
    std::chrono::steady_clock::time_point LineTime() const;
    // The longest a reply of the meter took to come, where it came after its
    // exchange's time ran out; 0 while none did.
    std::chrono::milliseconds Lateness(std::uint8_t slave) const { return lateness_[slave]; }
    // A write's copy came sooner than any meter could answer, though the
    // settings say the adapter hands back nothing.
    bool AdapterEchoesUnasked() const { return adapterEchoes_; }
    // Why the last OpenPort failed, with its device; no cause after a success.
    const Cause& OpenCause() const { return openFailure_; }
    // The same in English, as vmr24ctl prints it; empty after a success.
    std::string OpenFailure() const { return CauseText(openFailure_, Language::English); }
    // Why the port's device went away since the last OpenPort: the device and
    // the system's reason; empty while it is there. Every exchange then ends kPortLost.
    std::string Loss() const;
    // The same as a cause: PortLost with the device and the reason apart; none while it is there.
    Cause LossCause() const;

    // lastIndex is the number of registers minus one (at most 12). dest is
    // touched only on success.
    TransferStatus ReadRegisters(std::uint8_t slave, std::uint16_t reg, std::int32_t* dest, std::uint16_t lastIndex);
    TransferStatus WriteRegister(std::uint8_t slave, std::uint16_t reg, std::int32_t value);

    // Proving that read values sit where they belong. Every reply that names
    // its request (a write echo, a resynchronising read) closes an interval;
    // an interval in which a frame came that no request owed is not clean,
    // and the single-register values read in it may be out of place.
    std::uint64_t Interval() const;
    // Whether no interval from `first` to `last` is in doubt.
    bool IsClean(std::uint64_t first, std::uint64_t last) const;
    // Closes the current interval with a resynchronising read of the meter.
    TransferStatus Confirm(std::uint8_t slave);

    // Whether the meter is read one register at a time: it refused a run
    // whose registers it answered one by one.
    bool RefusesRuns(std::uint8_t slave) const { return line_.RefusesRuns(slave); }
    void NoteRefusesRuns(std::uint8_t slave) { line_.NoteRefusesRuns(slave); }

    // For finding meters, where every probe reads the same register and a reply
    // is credited to the slave it names rather than to the request it follows.
    // A probe goes out without the input being dropped, since that may hold a
    // late answer still to be credited; it returns the time by which its reply
    // must have come (replyTimeout, never longer than any exchange).
    std::chrono::steady_clock::time_point SendProbe(std::uint8_t slave, std::uint16_t reg,
                                                    std::chrono::milliseconds replyTimeout);
    // The next reply frame, traced: complete by its length, ended by a silence or
    // cut off at the deadline. Empty when nothing came before the deadline.
    std::vector<std::uint8_t> NextProbeFrame(std::chrono::steady_clock::time_point deadline);
    // Discards input until the line has been quiet for the late-reply guard.
    void DrainLine();
    // The caller makes an exchange with the slave again after it brought no
    // usable reply; it counts as a retry once a request of it goes out.
    void NoteRetry(std::uint8_t slave) { retryDue_ = slave; }

private:
    using Request = std::vector<std::uint8_t>;
    struct Resync {
        bool inStep = false;
        std::optional<std::vector<std::uint8_t>> lateAnswer;  // the owed answer to the request being made
    };

    TransferStatus ReadInParts(std::uint8_t slave, std::uint16_t reg, std::int32_t* dest, std::uint16_t lastIndex);
    // Nothing goes out on a lost port: every exchange ends kPortLost at once.
    bool PortIsLost() const;
    TransferStatus OrPortLost(TransferStatus status);
    // Keeps why the port went away past its closing.
    void KeepLoss();
    std::string LossReason() const;
    // The trace's line naming the port and its framing.
    void TraceFraming(const LinePort& port);
    // Sends a read request and judges its reply; a request that brings no usable
    // reply leaves its meter out of step, and it is brought back at once.
    TransferStatus Transact(const Request& request, std::int32_t* dest);
    TransferStatus AwaitEcho(const Request& request);
    TransferStatus AwaitLateEcho(const Request& request);
    bool IsAdapterCopy(const Request& request, const std::vector<std::uint8_t>& reply) const;
    TransferStatus Unproven(const Request& request, std::int32_t* dest);
    // Sends the write and waits for its echo.
    TransferStatus SendAndAwaitEcho(const Request& request);
    Resync Resynchronise(std::uint8_t slave, const Request& current, std::size_t answersSoFar);
    // Sorts a frame that came before a resynchronising reply.
    void Classify(std::uint8_t slave, const Request& owed, const std::vector<std::uint8_t>& frame,
                  std::vector<std::vector<std::uint8_t>>& owedAnswers);
    // Input that arrived while nothing was asked.
    void TakeStrayInput(std::uint8_t slave);
    void NoteStray(std::uint8_t slave, const std::vector<std::uint8_t>& frame);
    // False when the line's copy of the request was due and did not come.
    bool Send(const std::uint8_t* bytes, std::size_t size);
    void LearnEcho(std::uint8_t slave);
    std::vector<std::uint8_t> Receive(std::chrono::steady_clock::time_point deadline);
    // The next frame, traced but not yet handed to the traffic tap.
    std::vector<std::uint8_t> Take(std::chrono::steady_clock::time_point deadline);
    void NoteLateness(std::uint8_t slave, std::chrono::steady_clock::duration lateness);
    std::chrono::steady_clock::time_point Now() const;
    // Whether a frame may be one heard before, handed over again by the line,
    // and prove nothing for the request in progress (none when empty).
    bool IsCopy(const std::vector<std::uint8_t>& frame, const Request& request) const;
    // Keeps a whole frame that nobody took as an answer, so that its copy is known.
    void Hear(const std::vector<std::uint8_t>& frame);
    // The frame answered the request: nothing heard before it can come any more.
    void Prove(const std::vector<std::uint8_t>& frame, const Request& request);

    SerialLine& line_;
    LineClaim claim_;  // held while the port is open
    LogFile trace_;
    LineSettings framing_;
    std::optional<bool> echo_;  // whether the line hands back what is sent; unknown until a read tells
    Cause openFailure_;
    std::string device_;  // of the last OpenPort
    std::string loss_;  // the transport's reason, kept past the close
    bool askingAgain_ = false;                              // an unproven reply's request is made again once, not more
    std::chrono::steady_clock::time_point exchangeSent_{};  // when the last read or write went out
    std::chrono::steady_clock::time_point sendStarted_{};   // when the last request began to go out
    bool adapterEchoes_ = false;
    std::optional<std::uint8_t> retryDue_;  // the meter of the attempt being made again
    std::array<std::chrono::milliseconds, 256> lateness_{};
};

#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "document/LogCsvFile.h"
#include "document/RegisterBinding.h"
#include "serial/protocol/TransferStatus.h"
#include "document/MonitorTexts.h"
#include "serial/exchange/comm.h"

class Archive;
class WriteSequence;
struct WriteStep;

// Raw bounds of a DO set value and its decimal count.
struct AlarmLimits {
    std::int32_t low = 0;
    std::int32_t high = 0;
    std::int32_t decimals = 1;
};

// Where a value that settings files do not hold came from. Only a value that
// came from a meter or from the user is written to a meter.
enum class ValueSource { NotKnown, Meter, User };

// How the document waits and tells the time: real in the program, scripted in tests.
struct DocumentClock {
    using Sleep = std::function<void(int milliseconds, std::stop_token stop)>;
    using ScriptedSleep = std::function<void(int milliseconds)>;
    using Now = std::function<std::time_t()>;

    DocumentClock(Sleep wait, Now clock) : sleep(std::move(wait)), now(std::move(clock)) {}
    // A scripted wait need not wake early: the document checks the stop request around every wait.
    DocumentClock(ScriptedSleep wait, Now clock);

    // Waits the given time, or less once stop is requested.
    Sleep sleep;
    Now now;

    static DocumentClock Real();
};

// One VMR24's complete parameter set, the operation running on it and its
// serial connection. Parameters are raw register values (number x 10^decimals).
class Cglt30_loaderDoc {
public:
    static constexpr int kOutputs = 3;      // DO 1..3 and DI 1..3
    static constexpr int kTimeSignals = 3;  // TS01..TS03
    static constexpr int kSubSignals = 16;  // tabs A..P

    Cglt30_loaderDoc(std::string deviceName = {}, const std::string& addressText = {},
                     DocumentClock clock = DocumentClock::Real());
    virtual ~Cglt30_loaderDoc();
    Cglt30_loaderDoc(const Cglt30_loaderDoc&) = delete;
    Cglt30_loaderDoc& operator=(const Cglt30_loaderDoc&) = delete;

    // --- connection and retry layer ---
    int Connect(bool close);
    bool IsConnected() const;
    // Why the last Connect could not open the port: the device and the reason.
    const std::string& ConnectFailure() const { return connection_->OpenFailure(); }
    bool AdapterEchoesUnasked() const { return connection_->AdapterEchoesUnasked(); }
    // The longest the meter's replies came after their time ran out; 0 while none did.
    std::chrono::milliseconds MeterLateness() const
    {
        return connection_->Lateness(static_cast<std::uint8_t>(commAddress & 0xFF));
    }
    // From now on this document's exchanges go over holder's connection, which
    // must outlive it: the meters of one line at once, the holder opening the port.
    void UseConnectionOf(Cglt30_loaderDoc& holder) { connection_ = holder.connection_; }
    // The same with a connection of the caller's, to a line of its own.
    void UseConnection(comm& connection) { connection_ = &connection; }
    // The time of the line, in which its exchanges and pauses are counted.
    std::chrono::steady_clock::time_point LineTime() const { return connection_->LineTime(); }
    // Waits on the document's clock, less once stop is requested.
    void Pause(int milliseconds, std::stop_token stop) const { clock_.sleep(milliseconds, std::move(stop)); }
    TransferStatus ReadWithRetry(std::uint16_t reg, std::int32_t* dest, std::uint16_t lastIndex);
    TransferStatus WriteWithRetry(std::uint16_t reg, std::int32_t value);
    // A resynchronising read that proves the values read before it (see comm::Confirm).
    TransferStatus ConfirmWithRetry();

    // --- stop request of the operation running on the document ---
    // Sequences start no transfer once it is set and wake from their waits; what
    // a worker sends to leave the meter in order still goes out.
    void SetStopToken(std::stop_token stop) { stop_ = std::move(stop); }
    bool StopRequested() const { return stop_.stop_requested(); }
    // What a stopped sequence ends with; the user sees it as an abnormal end.
    static constexpr TransferStatus kStopped = transfer::kStopped;

    // --- transfer sequences ---
    // Every setting of the meter, each value proven to be its register's.
    TransferStatus ReadSettings();
    // Leaves the time-signal windows on their first signal.
    void ResetTimeSignalSelectors();
    TransferStatus WriteProductGroup();
    // One step of a settings write on this document's meter; a read leaves what it brought in value.
    TransferStatus Transfer(const WriteStep& step, std::int32_t& value);
    // Runs the sequence on this meter, waiting its pauses.
    TransferStatus RunAlone(WriteSequence& sequence);

    // --- settings file ---
    // Stores into or loads from the archive; a loading archive reports its own failure.
    void Serialize(Archive& archive);
    // Called before storing, so that views move what they show into the document.
    std::function<void()> storeViews;

    // --- value routines ---
    std::int32_t ToRaw(float number, std::int16_t decimals) const;
    float FromRaw(std::int32_t raw, std::int16_t decimals) const;
    std::string ValueFormat(std::int16_t decimals) const;
    // The raw value as ValueFormat prints it.
    std::string ValueText(std::int32_t raw, std::int16_t decimals) const;
    bool CheckValueText(const std::string& text, std::int32_t low, std::int32_t high, std::int16_t decimals) const;
    // The raw value of a typed number with at most `decimals` decimals; nothing for a text that is none.
    std::optional<std::int32_t> TypedRaw(const std::string& text, std::int16_t decimals) const;
    AlarmLimits GetAlarmLimits(std::int16_t mode) const;
    void RefreshAlarmSetValues();
    void ResetAlarmOutput(int output);
    int OnCurrentRangeChanged();
    static bool IsLeapYear(unsigned year);
    static int DaysInMonth(int year, int month);
    static std::int32_t IntPow(std::int32_t base, std::int32_t exponent);

    // --- log acquisition ---
    TransferStatus AcquireLogs();

    // --- document state ---
    std::string deviceName;
    std::int32_t commAddress = 0;
    std::int32_t co2Coefficient = 378;
    std::atomic<TransferStatus> transferStatus{};
    std::atomic<std::int32_t> progressTotal{300};
    std::atomic<std::int32_t> progressCount{0};
    // The line the operations open: copied in from the communication settings before each.
    LinePort linePort;
    std::string m_logFolder;
    // The loader always traces its operations; the command-line tool's
    // single-register commands trace only on request.
    bool traceConnections = true;
    std::string m_logFilePath;
    LogCsvFile m_logFile;

    // --- monitoring ---
    // The monitor file of the current run; empty while saving is off.
    std::string m_monitorPath;
    // The last reading of the meter; emptied when monitoring starts.
    MonitorTexts m_monitorTexts;

    // --- product ---
    std::int32_t wiringSystem = 1;
    std::int32_t lightLoadLimiter = 1;
    std::int32_t voltageRange = 0;
    std::int32_t currentRange = 0;
    std::int32_t decimalPoint = 3;
    std::int32_t currentScaleLow = 0;
    std::int32_t currentScaleHigh = 5000;
    std::array<std::int32_t, 3> pfCorrectionAngle{-15, -15, -15};
    std::int32_t keyLock = 0;
    std::int32_t movingAverage = 8;
    ValueSource movingAverageSource = ValueSource::NotKnown;

    // --- DO/DI ---
    std::array<std::int32_t, kOutputs> doMode{};
    std::array<std::int32_t, kOutputs> doSetValue{};
    std::array<std::int32_t, kOutputs> doPulseKind{};
    std::array<std::int32_t, kOutputs> doDelay{};
    std::array<std::int32_t, kOutputs> doLatching{};
    std::array<std::int32_t, kOutputs> doOutputType{};
    std::array<std::int32_t, kOutputs> diMode{};

    // --- logging ---
    std::int32_t loggingEnd = 0;
    std::int32_t logKind = 0;
    std::int32_t logTrigger = 0;
    std::int32_t logStartYear = 2011;
    std::int32_t logStartDate = 257;  // month x 256 + day
    std::int32_t logStartTime = 0;    // hour x 256 + minute
    std::int32_t logEndYear = 2011;
    std::int32_t logEndDate = 257;
    std::int32_t logEndTime = 0;
    std::int32_t logInterval = 0;
    std::int32_t logCapacityWarning = 2000;

    // --- time signals, [time signal][sub-signal] ---
    using SubSignalValues = std::array<std::array<std::int32_t, kSubSignals>, kTimeSignals>;
    std::array<std::int32_t, kTimeSignals> tsEnable{};
    SubSignalValues tsStartWeekday{};
    SubSignalValues tsStartTime{};
    SubSignalValues tsEndWeekday{};
    SubSignalValues tsEndTime{};

private:
    // The digits after the point that ValueFormat prints for a decimal count.
    int ShownDecimals(std::int16_t decimals) const;
    // Consecutive registers are read as one run.
    TransferStatus ReadTable(std::span<const RegisterBinding> table);
    TransferStatus ReadRun(std::span<const RegisterBinding> run);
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
    std::vector<ReadStep> TimeSignalReadSteps(bool& selectorsMoved);
    void AppendLogRecordLine(const std::int32_t record[4], int kind, int decimals);
    void Wait(int milliseconds) { clock_.sleep(milliseconds, stop_); }

    DocumentClock clock_;
    std::stop_token stop_;
    comm ownConnection_;
    comm* connection_ = &ownConnection_;
};

#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/LogCsvFile.h"
#include "document/MeterLink.h"
#include "document/MonitorTexts.h"
#include "document/ValueScale.h"
#include "serial/protocol/TransferStatus.h"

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

// One VMR24's complete parameter set and the transfers that move it, over the
// meter's link. Parameters are raw register values (number x 10^decimals).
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

    // --- the meter's link: connection, retries, stop and progress ---
    MeterLink& Link() { return link_; }
    const MeterLink& Link() const { return link_; }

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
    ValueScale Scale() const { return {decimalPoint}; }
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
    std::string m_logFolder;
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
    std::vector<MeterLink::ReadStep> TimeSignalReadSteps(bool& selectorsMoved);
    void AppendLogRecordLine(const std::int32_t record[4], int kind, int decimals);

    MeterLink link_;
};

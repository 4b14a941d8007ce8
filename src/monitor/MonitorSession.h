#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "document/MonitorTexts.h"
#include "monitor/MonitorSchedule.h"
#include "monitor/MonitoredMeter.h"
#include "monitor/TrendValues.h"
#include "serial/exchange/comm.h"
#include "serial/transport/LinePort.h"

// Where the monitor files go and how often the meters are read.
struct MonitorOptions {
    std::int32_t interval = 1;  // milliseconds between polling cycles; Start clamps it
    bool save = false;          // write one CSV file per meter
    std::string folder;         // the date folders are made inside it
    // Milliseconds between the meters of a cycle: the window's pace, or none
    // where a service polls a line as fast as it carries the frames.
    int betweenMeters = MonitorSchedule::kBetweenMeters;
};

// Local time, and how the files of a run are made: real in the programs,
// scripted in tests.
struct MonitorEnvironment {
    std::function<std::tm()> localTime;
    // Makes the date folder (only its last level); a failure is not reported.
    std::function<bool(const std::string& path)> makeFolder;
    // Creates a new file for writing and returns its descriptor, or -1; never
    // opens a file that exists.
    std::function<int(const std::string& path)> createFile;
    // Opens a file to add to at its end, made when missing, and returns its
    // descriptor, or -1; never follows a link.
    std::function<int(const std::string& path)> appendFile;

    static MonitorEnvironment Real();
};

// What one tick read from one meter. Filled by Poll, off the user-interface thread.
struct MeterPoll {
    std::uint8_t address = 0;
    std::tm time{};  // local time at the start of the tick
    bool ok = false;
    std::array<std::int32_t, 12> raw{};  // 0x0100..0x010B
    // Register 0x1999, when this tick read it: the decimal counts of this meter for the run.
    enum class DecimalRead { NotTried, Read, Failed } decimalRead = DecimalRead::NotTried;
    std::int32_t decimalCounts = 0;
    // The port's device went away during the tick (comm::Loss says why).
    bool portLost = false;
};

// The decimal counts of one meter's currents and powers.
struct MeterDecimals {
    // Not yet known, read from the meter (register 0x1999), or taken from each
    // description of the meter when the meter has no such register.
    enum class Source { Unknown, Meter, Described } source = Source::Unknown;
    int current = 0;
    int power = 0;
};

// One reading of one of the meters the session was started with.
struct MeterReading {
    const MonitoredMeter* meter = nullptr;  // the caller's, as given to Start
    bool ok = false;
    MonitorTexts texts;
    std::string caption;     // energy caption; empty for a failed reading
    std::uint32_t unit = 0;  // 0 = kWh, else MWh
    float energy = 0.0F;
    TrendValues values;     // not used for a failed reading
    std::string timeLabel;  // hh:mm:ss of the tick, for the trend
    // Unsaved: the file could not be made; Unwritten: a line of it could not be written.
    enum class Saving { Off, Saving, Unsaved, Unwritten } saving = Saving::Off;
};

// How one monitor file went through ReopenFiles; errno values, 0 for a step that succeeded.
struct ReopenedFile {
    std::string path;
    int closeError = 0;  // the old file may lack its last rows
    int openError = 0;   // the file is not saved to from then on
};

// Monitor processing: reads the live values of every meter it is given, one
// meter per tick, turns them into texts and monitor-file rows. The caller drives
// it: Start, then for every tick Poll (exchanges, may run on another thread) and
// Apply (readings and files, on one thread at a time), waiting
// NextDelay() milliseconds between ticks, counted from the end of a tick; Stop.
class MonitorSession {
public:
    explicit MonitorSession(MonitorEnvironment environment = MonitorEnvironment::Real());
    // On a line of its own rather than the one the process's connections share.
    explicit MonitorSession(SerialLine& line, MonitorEnvironment environment = MonitorEnvironment::Real());
    ~MonitorSession();
    MonitorSession(const MonitorSession&) = delete;
    MonitorSession& operator=(const MonitorSession&) = delete;

    // Takes the meters in list order, names their monitor files, opens the line
    // (trace off) and clamps options.interval. The meters stay the caller's:
    // they must stay in place until Stop, readings point at them. False when
    // the line cannot be opened; nothing runs then.
    bool Start(const std::vector<MonitoredMeter>& meters, MonitorOptions& options, const LinePort& port);
    // The monitor file of one of the meters in this run; empty while saving is off.
    const std::string& FilePath(const MonitoredMeter& meter) const;
    // Closes the port of a running session and opens it again, as after a
    // gateway dropped the connection; false while it cannot be opened.
    bool Reopen();
    // Tells every meter to leave setting mode (0 to 0x0999 at address 0); the answer is ignored.
    void SendStartWrite();
    // The exchanges of one tick. Stops between attempts once stop is requested.
    MeterPoll Poll(std::stop_token stop = {});
    // Applies a tick's poll to every meter of its address and moves to the next meter.
    std::vector<MeterReading> Apply(const MeterPoll& poll);
    // Milliseconds until the next tick: 500 between meters, the interval after the last one.
    int NextDelay() const { return schedule_.NextDelay(); }
    // True when the last Apply finished a polling cycle.
    bool CycleEnded() const { return schedule_.CycleEnded(); }
    // The ticks of a whole cycle: one per meter address.
    std::size_t TicksPerCycle() const { return schedule_.Size(); }
    // Closes every monitor file being written and opens it again by its path
    // to add to it, so that a file a log rotation renamed is made anew; call it
    // between two Applies, on a thread that may apply. Files not made yet and
    // files given up after a failed row are left as they are.
    std::vector<ReopenedFile> ReopenFiles();
    // Closes the files and the line.
    void Stop();
    bool IsRunning() const { return running_; }
    // False when a monitor file of the current or last run lacks rows: a row or
    // its closing failed. Start sets it back to true.
    bool FilesComplete() const { return filesComplete_; }

    comm& Line() { return line_; }

private:
    struct Target;

    bool OpenLine();
    // Up to five attempts, none after stop is requested or once the port is lost.
    TransferStatus ReadWithAttempts(std::uint8_t slave, std::uint16_t reg, std::int32_t* dest, std::uint16_t lastIndex,
                          std::stop_token stop);
    bool HasTargetAt(std::int32_t commAddress) const;
    void TakeDecimalCounts(const MeterPoll& poll);
    MeterReading ApplyTo(Target& target, const MeterPoll& poll, const MeterDecimals& decimals);

    MonitorEnvironment environment_;
    comm line_;
    MonitorSchedule schedule_;
    std::vector<std::unique_ptr<Target>> targets_;
    MonitorOptions options_;
    LinePort port_;
    bool running_ = false;
    bool filesComplete_ = true;
    // Per slave address: meters of one line may count their decimals differently.
    // Each run decides every meter's counts anew, at its first good reading.
    std::map<std::uint8_t, MeterDecimals> decimals_;
};

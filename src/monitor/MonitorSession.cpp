/*
 * Reads meters over one serial line, one address per tick, and turns each answer into readings and
 * CSV rows. Start builds the targets and the schedule, Poll does the exchanges for the current
 * address, and Apply hands the result to the targets of that address and advances the schedule.
 * Poll changes neither schedule nor targets, so without an Apply in between it reads the same
 * address again. The decimal counts, kept per slave address until Stop, link the two: Apply
 * records them, and Poll looks them up to decide whether to ask.
 */
#include "monitor/MonitorSession.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "document/DatedFileNames.h"
#include "document/LinkFollowing.h"
#include "monitor/MonitorCsvFile.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kAttempts = 5;
constexpr std::uint16_t kMeasurements = 0x0100;  // 0x0100..0x0109
constexpr std::uint16_t kMeasurementsLastIndex = 9;
constexpr std::uint16_t kEnergy = 0x010A;  // 0x010A, 0x010B
constexpr std::uint16_t kEnergyLastIndex = 1;
// 0x010A - 0x0100 = 10: the two energy registers land in raw[10] and raw[11], right behind the ten
// measurements in raw[0] to raw[9].
constexpr std::ptrdiff_t kEnergyOffset = kEnergy - kMeasurements;
constexpr std::uint16_t kDecimalCounts = 0x1999;
constexpr std::uint16_t kSettingMode = 0x0999;
constexpr std::uint8_t kEveryMeter = 0;

// Register 0x1999: bits 0..7 the currents' decimal count, bits 8..15 the powers'.
int CurrentDecimalsOf(std::int32_t counts) { return counts & 0xFF; }
// For example 0x0201 gives 1 decimal for the currents (low byte) and 2 for the powers (high byte).
int PowerDecimalsOf(std::int32_t counts) { return (counts >> 8) & 0xFF; }

std::string TimeLabel(const std::tm& t)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// A file that could not be opened has no failed write, so it counts as Unsaved and the next Apply
// tries to create it again; Unwritten is final for the run.
MeterReading::Saving SavingOf(const MonitorCsvFile& file)
{
    if (file.IsOpen())
        return MeterReading::Saving::Saving;
    return file.WriteFailed() ? MeterReading::Saving::Unwritten : MeterReading::Saving::Unsaved;
}

// Opens the file with `open`, but never inside a date folder that is a link
// someone else planted.
int InDateFolder(const std::string& path, int (*open)(const std::string&))
{
    if (LinkFollowingRefused(files::Utf8FromPath(files::PathFromUtf8(path).parent_path()))) {
        errno = EACCES;
        return -1;
    }
    return open(path);
}

// errno after a failed call, never 0: a write that took no byte sets none.
int ErrorNumber() { return errno == 0 ? EIO : errno; }

}  // namespace

// Holds a reference into the caller's meter list, which must therefore neither move nor go away
// before Stop clears the targets.
struct MonitorSession::Target {
    const MonitoredMeter& meter;
    std::string path;  // the monitor file's; empty while saving is off
    MonitorCsvFile file;
};

MonitorEnvironment MonitorEnvironment::Real()
{
    return {
        [] { return files::LocalTime(std::time(nullptr)); },
        [](const std::string& path) { return files::MakeFolder(path); },
        // Never overwrites, appends to or follows a link to what is there.
        [](const std::string& path) { return InDateFolder(path, files::OpenNew); },
        // The service's own file again, or the one a rotation left in its place.
        [](const std::string& path) { return InDateFolder(path, files::OpenToAppend); },
    };
}

MonitorSession::MonitorSession(MonitorEnvironment environment) : environment_(std::move(environment)) {}

MonitorSession::MonitorSession(SerialLine& line, MonitorEnvironment environment)
    : environment_(std::move(environment)), line_(line)
{
}

MonitorSession::~MonitorSession()
{
    if (running_)
        Stop();
}

// The monitor files are only named here; each is created at the first Apply for its meter, so a
// line that does not open leaves no files behind. The clamped interval is written back to the
// caller's options before they are copied.
bool MonitorSession::Start(const std::vector<MonitoredMeter>& meters, MonitorOptions& options,
                           const LinePort& port)
{
    const std::tm start = environment_.localTime();
    const std::string dateFolder = DateFolder(options.folder, start);
    if (options.save)
        environment_.makeFolder(dateFolder);  // a failure shows later as a file that cannot be made
    targets_.clear();
    std::vector<std::int32_t> addresses;
    for (const MonitoredMeter& meter : meters) {
        addresses.push_back(meter.address);
        targets_.push_back(std::make_unique<Target>(
            meter, options.save ? MonitorCsvFile::FilePath(dateFolder, meter.name, start) : std::string()));
    }
    port_ = port;
    if (!OpenLine())
        return false;
    running_ = true;
    filesComplete_ = true;
    options.interval = MonitorSchedule::ClampInterval(options.interval);
    options_ = options;
    schedule_.Begin(std::move(addresses), options.interval, options.betweenMeters);
    return true;
}

// Meters are matched by their place in memory, not by value: an equal copy of a meter from the
// list gets the empty path.
const std::string& MonitorSession::FilePath(const MonitoredMeter& meter) const
{
    static const std::string none;
    const auto found =
        std::find_if(targets_.begin(), targets_.end(), [&meter](const auto& target) { return &target->meter == &meter; });
    return found == targets_.end() ? none : (*found)->path;
}

bool MonitorSession::OpenLine()
{
    if (line_.OpenPort(port_, false))
        return true;
    line_.ClosePort();  // a port that opened but took no framing must not stay held
    return false;
}

// Targets, files, schedule and decimal counts are left alone, so the run goes on with the meter it
// had reached.
bool MonitorSession::Reopen()
{
    line_.ClosePort();
    return OpenLine();
}

void MonitorSession::SendStartWrite() { line_.WriteRegister(kEveryMeter, kSettingMode, 0); }

TransferStatus MonitorSession::ReadWithAttempts(std::uint8_t slave, std::uint16_t reg, std::int32_t* dest,
                                                std::uint16_t lastIndex, std::stop_token stop)
{
    // This value is returned when stop was requested before the first attempt, so a read that
    // never took place cannot pass for a success.
    TransferStatus status = transfer::kStopped;
    for (int attempt = 0; attempt < kAttempts && !stop.stop_requested(); ++attempt) {
        if (attempt > 0)
            line_.NoteRetry(slave);  // the line's statistics count the monitor's attempts too
        status = line_.ReadRegisters(slave, reg, dest, lastIndex);
        // A lost port answers nothing more, however often it is asked.
        if (status == transfer::kSuccess || status.kind() == TransferStatus::Kind::PortLost)
            break;
    }
    return status;
}

bool MonitorSession::HasTargetAt(std::int32_t commAddress) const
{
    return std::any_of(targets_.begin(), targets_.end(),
                       [commAddress](const auto& target) { return target->meter.address == commAddress; });
}

// Reads decimals_ and the schedule, which Apply changes, without a lock: the two may run on
// different threads, but never at the same time.
MeterPoll MonitorSession::Poll(std::stop_token stop)
{
    MeterPoll poll;
    if (schedule_.IsEmpty())
        return poll;
    poll.address = schedule_.CurrentAddress();
    poll.time = environment_.localTime();
    TransferStatus status =
        ReadWithAttempts(poll.address, kMeasurements, poll.raw.data(), kMeasurementsLastIndex, stop);
    // The reading is good only when both blocks arrive; after a failed first block the second is
    // not asked for, which spares a silent meter's tick up to five more attempts.
    if (status == transfer::kSuccess)
        status = ReadWithAttempts(poll.address, kEnergy, poll.raw.data() + kEnergyOffset, kEnergyLastIndex, stop);
    // Settled before the decimal counts are read, since status is reused below: a failure there
    // does not spoil the reading, and a port lost there gives a poll with both ok and portLost
    // set.
    poll.ok = status == transfer::kSuccess;
    // Each meter's decimal counts are asked once per run, at its first good reading.
    const auto known = decimals_.find(poll.address);
    const bool decimalsUnknown = known == decimals_.end() || known->second.source == MeterDecimals::Source::Unknown;
    if (poll.ok && decimalsUnknown && HasTargetAt(schedule_.CurrentCommAddress())) {
        status = ReadWithAttempts(poll.address, kDecimalCounts, &poll.decimalCounts, 0, stop);
        // A read cut short by a stop or a lost port says nothing about the meter.
        if (status == transfer::kSuccess)
            poll.decimalRead = MeterPoll::DecimalRead::Read;
        else if (!stop.stop_requested() && status.kind() != TransferStatus::Kind::PortLost)
            poll.decimalRead = MeterPoll::DecimalRead::Failed;
    }
    poll.portLost = status.kind() == TransferStatus::Kind::PortLost;
    return poll;
}

// The first decision holds for the run. After NotTried the source stays Unknown, so the next good
// reading asks again; after Failed the descriptions are used and the register is not asked again.
void MonitorSession::TakeDecimalCounts(const MeterPoll& poll)
{
    MeterDecimals& decimals = decimals_[poll.address];
    if (decimals.source != MeterDecimals::Source::Unknown)
        return;
    switch (poll.decimalRead) {
    case MeterPoll::DecimalRead::NotTried: break;
    case MeterPoll::DecimalRead::Failed: decimals.source = MeterDecimals::Source::Described; break;
    case MeterPoll::DecimalRead::Read:
        decimals = {MeterDecimals::Source::Meter, CurrentDecimalsOf(poll.decimalCounts),
                    PowerDecimalsOf(poll.decimalCounts)};
        break;
    }
}

std::vector<MeterReading> MonitorSession::Apply(const MeterPoll& poll)
{
    std::vector<MeterReading> readings;
    if (schedule_.IsEmpty())
        return readings;
    if (poll.ok)
        TakeDecimalCounts(poll);
    const MeterDecimals decimals = decimals_[poll.address];
    // Targets are chosen by the full address, while the decimal counts go by its low 8 bits:
    // addresses 1 and 257 both poll slave 1 and share its counts, yet each gets its own readings.
    // It must be read before Advance moves on.
    const std::int32_t commAddress = schedule_.CurrentCommAddress();
    for (const auto& target : targets_) {
        if (target->meter.address == commAddress)
            readings.push_back(ApplyTo(*target, poll, decimals));
    }
    // A failed poll advances too, so a silent meter does not hold up the others.
    schedule_.Advance();
    return readings;
}

MeterReading MonitorSession::ApplyTo(Target& target, const MeterPoll& poll, const MeterDecimals& decimals)
{
    const MonitoredMeter& meter = target.meter;
    // Creation waits for the first poll applied, good or failed, and is repeated on later ticks
    // while the file cannot be opened. A file given up after a failed write is excluded, or it
    // would be started over in mid-run.
    if (options_.save && !target.file.IsOpen() && !target.file.WriteFailed())
        target.file.Create(target.path, environment_.createFile);
    // Counts not read from the meter follow from its description.
    const bool fromMeter = decimals.source == MeterDecimals::Source::Meter;
    const int current = fromMeter ? decimals.current : meter.scale.decimalPoint;
    const int power = fromMeter ? decimals.power : meter.powerDecimals;
    ReadingTexts texts =
        poll.ok ? ReadingTexts::FromRegisters(meter, poll.raw, current, power) : ReadingTexts::Failed();
    // Failed polls get a row as well, with the texts of ReadingTexts::Failed, so the file shows
    // the gap.
    if (target.file.IsOpen() && !target.file.WriteRow(poll.time, texts.file))
        filesComplete_ = false;

    // The display texts and the caption are moved out of texts, so the row, which needs
    // texts.file, is written first.
    MeterReading reading{&meter,     poll.ok,      std::move(texts.display), std::move(texts.caption),
                            texts.unit, texts.energy, texts.values,           TimeLabel(poll.time)};
    if (options_.save)
        reading.saving = SavingOf(target.file);
    return reading;
}

std::vector<ReopenedFile> MonitorSession::ReopenFiles()
{
    std::vector<ReopenedFile> reopened;
    for (const auto& target : targets_) {
        if (!target->file.IsOpen())
            continue;
        ReopenedFile file{target->path};
        errno = 0;
        if (!target->file.Close()) {
            file.closeError = ErrorNumber();
            filesComplete_ = false;
        }
        // Cleared again so that an error left by the close is not reported as the open's. When
        // Append fails it marks the file as failed, which keeps ApplyTo from creating it anew.
        errno = 0;
        if (!target->file.Append(target->path, environment_.appendFile))
            file.openError = ErrorNumber();
        reopened.push_back(std::move(file));
    }
    return reopened;
}

// Clearing the decimal counts makes the next run ask each meter again. filesComplete_ is kept, so
// the caller can still ask about the finished run; the targets go last, after their files were
// closed and checked.
void MonitorSession::Stop()
{
    running_ = false;
    decimals_.clear();
    line_.ClosePort();
    for (const auto& target : targets_) {
        if (!target->file.Close())
            filesComplete_ = false;
    }
    targets_.clear();
}

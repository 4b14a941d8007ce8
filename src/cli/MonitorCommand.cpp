// monitor: the live values of one or more meters on one or more lines, polled
// as the window polls them, one line a reading on stdout and, on request, the
// window's CSV files.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "cli/InfluxLine.h"
#include "cli/LineMonitor.h"
#include "cli/MonitorArguments.h"
#include "cli/ReadingOutputs.h"
#include "cli/StopSignals.h"
#include "cli/TrafficReport.h"
#include "cli/mqtt/MqttPublisher.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"
#include "document/SafeFileName.h"
#include "resources/StringTable.h"
#include "serial/transport/GatewayLookup.h"
#ifdef VMR24_METRICS
#include "cli/Version.h"
#include "metrics/MetricsServer.h"
#include "metrics/SiteMetrics.h"
#endif

namespace cli {

namespace {

using Meters = LineMonitor::MeterList;
using Lines = std::vector<std::unique_ptr<LineMonitor>>;

constexpr const char* kColumns = "address,energy,unit,active_power_kw,reactive_power_kvar,"
                                 "current_r_a,current_s_a,current_t_a,voltage_r_v,voltage_s_v,voltage_t_v,"
                                 "power_factor,frequency_hz,co2_kg\n";
// How often the waiting for a stop signal looks whether the lines are done.
constexpr int kLookAtLines = 100;

// What every meter is described by: the settings file's values, or a new
// document's defaults; nothing once err has been told why the file cannot be read.
std::optional<MonitoredMeter> DescribedBySettings(const std::string& settingsPath, std::ostream& err)
{
    if (settingsPath.empty())
        return MonitoredMeter::WithDefaults(0);
    Cglt30_loaderDoc doc;
    std::string error;
    if (!LoadDocumentFile(doc, settingsPath, error)) {
        err << error << "\n";
        return std::nullopt;
    }
    return MonitoredMeter::Of(doc);
}

// The address and name of meter i: given on the line, else the file's, else a new meter's.
void Identify(MonitoredMeter& meter, const MonitorLine& line, const std::string& settingsPath, std::size_t i)
{
    if (!line.addresses.empty())
        meter.address = line.addresses[i];
    if (!line.names.empty())
        meter.name = line.names[i];
    else if (settingsPath.empty())
        meter.name = "VMR24_" + std::to_string(meter.address);
}

// kSuccess, or the exit code once err has been told why not.
int MakeMeters(const MonitorLine& line, const MonitoredMeter& described, const std::string& settingsPath,
               Meters& meters, std::ostream& err)
{
    for (std::size_t i = 0; i < line.MeterCount(); ++i) {
        MonitoredMeter meter = described;
        Identify(meter, line, settingsPath, i);
        // Only the low byte goes on the line: 257 would read meter 1 and 0 every meter.
        if (meter.address < 1 || meter.address > 255)
            return UsageError("monitor",
                              "the file's meter address " + std::to_string(meter.address) +
                                  " is outside 1..255; give --address N",
                              err);
        meters.push_back(std::move(meter));
    }
    return kSuccess;
}

void NoteSlowAdapters(const std::vector<MonitorLine>& lines)
{
    for (const MonitorLine& line : lines)
        line.port.NoteSlowAdapter();
}

// Meters whose names make one file name share one file path: all but the
// first would save nothing.
bool NamesRepeat(const std::vector<Meters>& meters)
{
    std::set<std::string> names;
    for (const Meters& line : meters)
        for (const MonitoredMeter& meter : line)
            if (!names.insert(SafeFileName(meter.name)).second)
                return true;
    return false;
}

std::string ReadingLine(const MeterPoll& poll, const MeterReading& reading, const std::string* line)
{
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S", &poll.time);
    const MonitorTexts& texts = reading.texts;
    const std::string unit = !reading.ok ? strings::LoadString(strings::ReadingError)
        : reading.unit == 0              ? "kWh"
                                         : "MWh";
    std::string text = std::string(time) + ',' + (line ? *line + ',' : std::string()) +
        std::to_string(reading.meter->address);
    for (const std::string* field : {&texts.energy, &unit, &texts.activePower, &texts.reactivePower, &texts.current[0],
                                     &texts.current[1], &texts.current[2], &texts.voltage[0], &texts.voltage[1],
                                     &texts.voltage[2], &texts.powerFactor, &texts.frequency, &texts.co2})
        text += ',' + *field;
    return text + '\n';
}

// Takes each reading as it comes, from the line's thread.
using ReadingWatcher = std::function<void(const LineMonitor& line, const MeterReading& reading,
                                          std::chrono::system_clock::time_point time)>;
// Takes each change of a line's condition, from the line's thread.
using LineWatcher = std::function<void(const LineMonitor& line, const LineCondition& condition)>;

// The readings of every line into the outputs, one tick at a time.
class SiteReadings : public ReadingSink {
public:
    SiteReadings(ReadingOutputs& outputs, MqttPublisher* mqtt, std::ostream& err, bool site, ReadingWatcher watcher,
                 LineWatcher lineWatcher)
        : outputs_(outputs), mqtt_(mqtt), err_(err), site_(site), watcher_(std::move(watcher)),
          lineWatcher_(std::move(lineWatcher))
    {
    }

    bool WriteHeader() { return outputs_.Write(site_ ? std::string("time,line,") + kColumns : std::string("time,") + kColumns, {}); }

    bool Take(const LineMonitor& line, const MeterPoll& poll, const std::vector<MeterReading>& readings,
              std::chrono::system_clock::time_point time) override
    {
        std::string rows;
        std::string influxLines;
        for (const MeterReading& reading : readings) {
            if (watcher_)
                watcher_(line, reading, time);
            rows += ReadingLine(poll, reading, site_ ? &line.Name() : nullptr);
            if (outputs_.WantsInflux())
                influxLines += InfluxLine(line.Name(), reading, time);
        }
        const std::lock_guard lock(mutex_);
        if (mqtt_)
            mqtt_->Publish(readings, time, err_);
        if (!outputs_.Write(rows, influxLines))
            failed_ = true;
        return !failed_;
    }

    void Tell(const std::string& message) override
    {
        const std::lock_guard lock(mutex_);
        err_ << message << "\n" << std::flush;
    }

    void Follow(const LineMonitor& line, const LineCondition& condition) override
    {
        if (lineWatcher_)
            lineWatcher_(line, condition);
    }

    bool Failed() const { return failed_; }

    // The --influx file opened again, between two ticks' lines; false when it could not be.
    bool ReopenFile()
    {
        const std::lock_guard lock(mutex_);
        const bool reopened = outputs_.Reopen(err_);
        err_ << std::flush;
        return reopened;
    }

private:
    std::mutex mutex_;
    ReadingOutputs& outputs_;
    MqttPublisher* mqtt_;
    std::ostream& err_;
    bool site_;
    ReadingWatcher watcher_;
    LineWatcher lineWatcher_;
    std::atomic<bool> failed_{false};
};

#ifdef VMR24_METRICS
// /metrics for Prometheus while the lines run; nothing without --metrics.
class MetricsEndpoint {
public:
    // False once err has been told why the address cannot be listened on.
    bool Start(const std::string& address, const Lines& lines, std::ostream& err)
    {
        if (address.empty())
            return true;
        metrics_ = std::make_shared<SiteMetrics>(Version());
        for (const auto& line : lines)
            metrics_->AddLine(line->Name(), line->Traffic(), line->Interval());
        server_ = std::make_unique<MetricsServer>(metrics_);
        std::string error;
        if (!server_->Listen(address, error)) {
            err << "vmr24ctl: --metrics " << address << ": cannot listen: " << error << "\n";
            return false;
        }
        const std::string host = address.substr(0, address.rfind(':'));
        err << "vmr24ctl: metrics on http://" << host << ":" << server_->Port() << "/metrics\n" << std::flush;
        return true;
    }

    ReadingWatcher Watcher() const
    {
        if (!metrics_)
            return {};
        return [metrics = metrics_](const LineMonitor& line, const MeterReading& reading,
                                    std::chrono::system_clock::time_point time) {
            metrics->Record(line.Name(), reading, time);
        };
    }

    LineWatcher ConditionWatcher() const
    {
        if (!metrics_)
            return {};
        return [metrics = metrics_](const LineMonitor& line, const LineCondition& condition) {
            metrics->Update(line.Name(), condition);
        };
    }

private:
    std::shared_ptr<SiteMetrics> metrics_;
    std::unique_ptr<MetricsServer> server_;
};
#else
// This build has no HTTP server for /metrics.
class MetricsEndpoint {
public:
    bool Start(const std::string& address, const Lines&, std::ostream& err)
    {
        if (!address.empty())
            err << "vmr24ctl: --metrics is not in this build\n";
        return address.empty();
    }
    ReadingWatcher Watcher() const { return {}; }
    LineWatcher ConditionWatcher() const { return {}; }
};
#endif

// A meter that was asked and never answered fails the run.
bool NeverAnswered(const LineMonitor::Tally& tally) { return tally.readings == 0 && tally.failures > 0; }

// After a run in which readings failed: each meter's readings and failures. True
// when every meter that was asked gave at least one reading.
bool ReportTallies(const Lines& lines, bool site, std::ostream& err)
{
    const bool failures = std::ranges::any_of(lines, [](const auto& line) {
        return std::ranges::any_of(line->Tallies(), [](const auto& entry) { return entry.second.failures > 0; });
    });
    if (!failures)
        return true;
    std::size_t silent = 0;
    std::size_t meters = 0;
    for (const auto& line : lines)
        for (const MonitoredMeter& meter : line->Meters()) {
            const auto found = line->Tallies().find(&meter);
            const LineMonitor::Tally tally = found == line->Tallies().end() ? LineMonitor::Tally{} : found->second;
            err << "vmr24ctl: meter " << meter.address << " (" << meter.name << ")"
                << (site ? " on " + line->Name() : std::string()) << ": " << tally.readings << " readings, "
                << tally.failures << " failures" << (NeverAnswered(tally) ? ", never answered" : "") << "\n";
            silent += NeverAnswered(tally) ? 1U : 0U;
            ++meters;
        }
    if (silent != 0)
        err << "vmr24ctl: " << silent << " of " << meters << " meters gave no reading\n";
    return silent == 0;
}

// True when every line was opened at some time of the run; each one that was
// not is told with the last reason (its thread has ended).
bool ReportUnopened(const Lines& lines, std::ostream& err)
{
    bool everyOne = true;
    for (const auto& line : lines)
        if (!line->EverOpened()) {
            err << "vmr24ctl: line " << line->Name() << " was never opened: " << line->Line().OpenFailure() << "\n";
            everyOne = false;
        }
    return everyOne;
}

// A run is done when every line that opened has ended (its count reached, or
// its readings refused), once one has: a line still trying to open keeps
// trying only while another line runs.
bool LinesDone(const Lines& lines)
{
    const auto opened = [](const auto& line) { return line->EverOpened(); };
    return std::ranges::any_of(lines, opened) &&
        std::ranges::all_of(lines, [&](const auto& line) { return line->Finished() || !opened(line); });
}

// After a SIGHUP to a service: every output file opened again by its path, each
// line's between two of its rows. All are tried; false when one failed.
bool ReopenOutputs(const Lines& lines, SiteReadings& readings)
{
    bool reopened = readings.ReopenFile();
    for (const auto& line : lines)
        reopened = line->ReopenFiles(readings) && reopened;
    return reopened;
}

// Until the lines are done, a write of the readings failed or a stop signal
// came; false when the output files could not all be reopened, which ends the
// run too: a service that writes nothing must not seem to run.
bool AwaitLines(const Lines& lines, SiteReadings& readings, StopSignals& signals)
{
    bool reopened = true;
    for (StopSignals::Signal signal; (signal = signals.Next(kLookAtLines)) != StopSignals::Signal::Stop;) {
        if (signal == StopSignals::Signal::Reopen && !ReopenOutputs(lines, readings)) {
            readings.Tell("vmr24ctl: the monitor ends: an output file could not be reopened");
            reopened = false;
            break;
        }
        if (readings.Failed() || LinesDone(lines))
            return true;
    }
    AbandonTcpConnects();  // a gateway being resolved or connected to must not hold up the end
    return reopened;
}

int Run(const MonitorArguments& arguments, std::vector<Meters> meters, ReadingOutputs& outputs,
        MqttPublisher* mqtt, std::ostream& err)
{
    // Before the lines' threads, so that every one inherits the mask.
    StopSignals signals(arguments.reopenOnHangUp ? StopSignals::HangUp::Reopens : StopSignals::HangUp::Stops);
#ifdef SIGPIPE
    // A reader that goes away fails the next write instead of killing the process with its files open.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    if (mqtt && !mqtt->Start(err))
        return kFailure;
    // One line keeps the process's shared line; a site's lines are their own,
    // each watched by --traffic and --stats under its name.
    std::deque<SerialLine> ownLines;
    Lines lines;
    std::deque<TrafficReport::Watching> watching;
    for (std::size_t k = 0; k < arguments.lines.size(); ++k) {
        SerialLine& serialLine = arguments.site ? ownLines.emplace_back() : SerialLine::Shared();
        lines.push_back(std::make_unique<LineMonitor>(arguments.lines[k], std::move(meters[k]), arguments.options,
                                                      serialLine));
        if (arguments.site)
            watching.emplace_back(lines.back()->Name(), serialLine.Traffic());
    }
    // A line of its own fails the run when it cannot be opened; a site's lines are tried again.
    if (!arguments.site && !lines.front()->Open()) {
        ReportPortFailure(lines.front()->Line(), err);
        return kFailure;
    }
    MetricsEndpoint metrics;  // goes before the lines whose traffic it reads
    if (!metrics.Start(arguments.metricsAddress, lines, err))
        return kFailure;
    SiteReadings readings(outputs, mqtt, err, arguments.site, metrics.Watcher(), metrics.ConditionWatcher());
    bool reopened = true;
    if (readings.WriteHeader()) {
        for (const auto& line : lines)
            line->Launch(readings, arguments.cycles);
        reopened = AwaitLines(lines, readings, signals);
    }
    for (const auto& line : lines)
        line->Stop();
    if (mqtt)
        mqtt->Stop();
    outputs.Close();
    // A reader that has read enough (`| head`) ends the run as a stop signal does.
    const bool readerGone = outputs.ReaderGone();
    outputs.ReportFailure(err);
    const bool filesComplete = std::ranges::all_of(lines, [](const auto& line) { return line->FilesComplete(); });
    if (!filesComplete)
        err << "vmr24ctl: a monitor file lacks rows: a row or the closing of the file failed\n";
    const bool everyLineOpened = ReportUnopened(lines, err);
    const bool everyMeterAnswered = readerGone || ReportTallies(lines, arguments.site, err);
    const bool saved = std::ranges::all_of(lines, [](const auto& line) { return line->Unsaved().empty(); });
    const bool written = !outputs.Failed() && saved && filesComplete;
    return written && reopened && everyLineOpened && everyMeterAnswered ? kSuccess : kFailure;
}

// Each meter's MQTT names: its own name where one was given, else its line and address.
MqttMeters MqttMetersOf(const MonitorArguments& arguments, const std::vector<Meters>& meters)
{
    MqttMeters mqttMeters;
    for (std::size_t k = 0; k < meters.size(); ++k) {
        const MonitorLine& line = arguments.lines[k];
        const bool named = !line.names.empty() || !arguments.settingsPath.empty();
        for (const MonitoredMeter& meter : meters[k])
            mqttMeters.emplace_back(&meter, MqttMeter::Of(line.port.device, meter.address, meter.name, named));
    }
    return mqttMeters;
}

// Why two meters cannot both be published: one name, or two names whose Home
// Assistant ids meet (a hash both names give, or a name made like another's id).
std::string MqttRepeatReason(const MqttMeter& one, const MqttMeter& other)
{
    if (one.name == other.name)
        return "meters published over MQTT need names of their own; give --name";
    return "meters \"" + one.name + "\" and \"" + other.name + "\" would share the Home Assistant id vmr24_" +
        other.discoveryId + "; rename one";
}

}  // namespace

int Monitor(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    std::string error;
    auto arguments = MonitorArguments::From(words, error);
    if (!arguments)
        return UsageError("monitor", error, err);
    NoteSlowAdapters(arguments->lines);
    const std::optional<MonitoredMeter> described = DescribedBySettings(arguments->settingsPath, err);
    if (!described)
        return kFailure;
    std::vector<Meters> meters(arguments->lines.size());
    for (std::size_t k = 0; k < arguments->lines.size(); ++k)
        if (const int result = MakeMeters(arguments->lines[k], *described, arguments->settingsPath, meters[k], err))
            return result;
    if (arguments->options.save && NamesRepeat(meters))
        return UsageError("monitor", "meters saved to files need names of their own; give --name", err);
    // Only the dated folder is made inside the folder, so a missing one would lose
    // every row of the run; it is checked before the line is opened.
    if (arguments->options.save && !CheckFolder("--csv", arguments->options.folder, err))
        return kFailure;
    std::optional<MqttPublisher> mqtt;
    if (arguments->mqtt.Wanted()) {
        MqttMeters mqttMeters = MqttMetersOf(*arguments, meters);
        if (const auto repeat = MqttIdsRepeat(mqttMeters))
            return UsageError("monitor", MqttRepeatReason(*repeat->first, *repeat->second), err);
        mqtt.emplace(arguments->mqtt, std::move(mqttMeters), arguments->lines.front().port.device);
    }
    ReadingOutputs outputs(out, arguments->influxPath);
    if (!outputs.Open(err))
        return kFailure;
    return Run(*arguments, std::move(meters), outputs, mqtt ? &*mqtt : nullptr, err);
}

}  // namespace cli

// monitor: the live values of one or more meters, polled as the window polls
// them, one line a reading on stdout and, on request, the window's CSV files.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "cli/InfluxLine.h"
#include "cli/MonitorArguments.h"
#include "cli/ReadingOutputs.h"
#include "cli/StopSignals.h"
#include "document/DocumentFile.h"
#include "document/SafeFileName.h"
#include "resources/StringTable.h"

namespace cli {

namespace {

using Documents = std::vector<std::unique_ptr<Cglt30_loaderDoc>>;
using UnsavedMeters = std::set<const Cglt30_loaderDoc*>;

// How each meter fared over the run.
struct Tally {
    int readings = 0;
    int failures = 0;
};
using Tallies = std::map<const Cglt30_loaderDoc*, Tally>;

constexpr const char* kHeader = "time,address,energy,unit,active_power_kw,reactive_power_kvar,"
                                "current_r_a,current_s_a,current_t_a,voltage_r_v,voltage_s_v,voltage_t_v,"
                                "power_factor,frequency_hz,co2_kg\n";

// One meter's document: the settings file's values, or a new document's defaults.
std::unique_ptr<Cglt30_loaderDoc> MakeDocument(const std::string& settingsPath, std::string& error)
{
    auto doc = std::make_unique<Cglt30_loaderDoc>();
    if (!settingsPath.empty() && !LoadDocumentFile(*doc, settingsPath, error))
        return nullptr;
    return doc;
}

// The address and name of meter i: given on the line, else the file's, else a new meter's.
void Identify(Cglt30_loaderDoc& doc, const MonitorArguments& arguments, std::size_t i)
{
    if (!arguments.addresses.empty())
        doc.commAddress = arguments.addresses[i];
    if (!arguments.names.empty())
        doc.deviceName = arguments.names[i];
    else if (arguments.settingsPath.empty())
        doc.deviceName = "VMR24_" + std::to_string(doc.commAddress);
}

// kSuccess, or the exit code once err has been told why not.
int MakeDocuments(const MonitorArguments& arguments, Documents& documents, std::ostream& err)
{
    for (std::size_t i = 0; i < arguments.MeterCount(); ++i) {
        std::string error;
        auto doc = MakeDocument(arguments.settingsPath, error);
        if (!doc) {
            err << error << "\n";
            return kFailure;
        }
        Identify(*doc, arguments, i);
        // Only the low byte goes on the line: 257 would read meter 1 and 0 every meter.
        if (doc->commAddress < 1 || doc->commAddress > 255)
            return UsageError("monitor",
                              "the file's meter address " + std::to_string(doc->commAddress) +
                                  " is outside 1..255; give --address N",
                              err);
        arguments.port.ApplyTo(*doc);
        documents.push_back(std::move(doc));
    }
    return kSuccess;
}

// Meters whose names make one file name share one file path: all but the
// first would save nothing.
bool NamesRepeat(const Documents& documents)
{
    std::set<std::string> names;
    for (const auto& doc : documents)
        if (!names.insert(SafeFileName(doc->deviceName)).second)
            return true;
    return false;
}

std::string ReadingLine(const MeterPoll& poll, const DocumentReading& reading)
{
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S", &poll.time);
    const MonitorTexts& texts = reading.texts;
    const std::string unit = !reading.ok ? strings::LoadString(strings::ReadingError)
        : reading.unit == 0              ? "kWh"
                                         : "MWh";
    std::string line = std::string(time) + ',' + std::to_string(reading.document->commAddress);
    for (const std::string* field : {&texts.energy, &unit, &texts.activePower, &texts.reactivePower, &texts.current[0],
                                     &texts.current[1], &texts.current[2], &texts.voltage[0], &texts.voltage[1],
                                     &texts.voltage[2], &texts.powerFactor, &texts.frequency, &texts.co2})
        line += ',' + *field;
    return line + '\n';
}

// Each meter whose rows cannot be saved is told once, the file made or not.
void ReportUnsaved(const std::vector<DocumentReading>& readings, UnsavedMeters& unsaved, std::ostream& err)
{
    for (const DocumentReading& reading : readings) {
        const bool unwritten = reading.saving == DocumentReading::Saving::Unwritten;
        if ((unwritten || reading.saving == DocumentReading::Saving::Unsaved) && unsaved.insert(reading.document).second)
            err << strings::LoadString(unwritten ? strings::MonitorFileUnwritable : strings::SaveFileFailed) << ": "
                << reading.document->m_monitorPath << "\n";
    }
}

// Ticks until the cycles are done, a stop signal comes or a write of the readings fails.
void RunTicks(MonitorSession& session, const MonitorArguments& arguments, StopSignals& signals,
              UnsavedMeters& unsaved, Tallies& tallies, ReadingOutputs& outputs, std::ostream& err)
{
    std::int32_t cyclesDone = 0;
    while (!signals.Wait(session.NextDelay())) {
        const auto time = std::chrono::system_clock::now();
        const MeterPoll poll = session.Poll();
        const std::vector<DocumentReading> readings = session.Apply(poll);
        ReportUnsaved(readings, unsaved, err);
        std::string lines;
        std::string influxLines;
        for (const DocumentReading& reading : readings) {
            lines += ReadingLine(poll, reading);
            if (outputs.WantsInflux())
                influxLines += InfluxLine(arguments.port.device, reading, time);
            ++(reading.ok ? tallies[reading.document].readings : tallies[reading.document].failures);
        }
        if (!outputs.Write(lines, influxLines))
            return;
        if (session.CycleEnded() && ++cyclesDone == arguments.cycles)
            return;
    }
}

// A meter that was asked and never answered fails the run.
bool NeverAnswered(const Tally& tally) { return tally.readings == 0 && tally.failures > 0; }

// After a run in which readings failed: each meter's readings and failures. True
// when every meter that was asked gave at least one reading.
bool ReportTallies(const Documents& documents, const Tallies& tallies, std::ostream& err)
{
    const bool failures = std::ranges::any_of(tallies, [](const auto& entry) { return entry.second.failures > 0; });
    if (!failures)
        return true;
    std::size_t silent = 0;
    for (const auto& doc : documents) {
        const auto found = tallies.find(doc.get());
        const Tally tally = found == tallies.end() ? Tally{} : found->second;
        err << "vmr24ctl: meter " << doc->commAddress << " (" << doc->deviceName << "): " << tally.readings
            << " readings, " << tally.failures << " failures" << (NeverAnswered(tally) ? ", never answered" : "")
            << "\n";
        silent += NeverAnswered(tally) ? 1U : 0U;
    }
    if (silent != 0)
        err << "vmr24ctl: " << silent << " of " << documents.size() << " meters gave no reading\n";
    return silent == 0;
}

int Run(const MonitorArguments& arguments, const Documents& documents, ReadingOutputs& outputs, std::ostream& err)
{
    StopSignals signals;  // before the session, so that any thread of its inherits the mask
#ifdef SIGPIPE
    // A reader that goes away fails the next write instead of killing the process with its files open.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::vector<Cglt30_loaderDoc*> meters;
    for (const auto& doc : documents)
        meters.push_back(doc.get());
    MonitorOptions options = arguments.options;
    MonitorSession session;
    if (!session.Start(meters, options, arguments.port.indices)) {
        ReportPortFailure(session.Line(), err);
        return kFailure;
    }
    session.SendStartWrite();
    UnsavedMeters unsaved;
    Tallies tallies;
    if (outputs.Write(kHeader, {}))
        RunTicks(session, arguments, signals, unsaved, tallies, outputs, err);
    session.Stop();
    outputs.Close();
    // A reader that has read enough (`| head`) ends the run as a stop signal does.
    const bool readerGone = outputs.ReaderGone();
    outputs.ReportFailure(err);
    if (!session.FilesComplete())
        err << "vmr24ctl: a monitor file lacks rows: a row or the closing of the file failed\n";
    const bool everyMeterAnswered = readerGone || ReportTallies(documents, tallies, err);
    const bool written = !outputs.Failed() && unsaved.empty() && session.FilesComplete();
    return written && everyMeterAnswered ? kSuccess : kFailure;
}

}  // namespace

int Monitor(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto line = CommandLine::Parse(words, MonitorArguments::kValueOptions, {}, error);
    const auto arguments = line ? MonitorArguments::From(*line, error) : std::nullopt;
    if (!arguments)
        return UsageError("monitor", error, err);
    Documents documents;
    if (const int result = MakeDocuments(*arguments, documents, err))
        return result;
    if (arguments->options.save && NamesRepeat(documents))
        return UsageError("monitor", "meters saved to files need names of their own; give --name", err);
    // Only the dated folder is made inside the folder, so a missing one would lose
    // every row of the run; it is checked before the line is opened.
    if (arguments->options.save && !CheckFolder("--csv", arguments->options.folder, err))
        return kFailure;
    ReadingOutputs outputs(out, arguments->influxPath);
    if (!outputs.Open(err))
        return kFailure;
    return Run(*arguments, documents, outputs, err);
}

}  // namespace cli

// scan: which addresses of a line answer, one read of the status word each.
#include <chrono>
#include <cstring>
#include <iostream>
#include <set>

#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "cli/ProgressBar.h"
#include "cli/ScanTally.h"
#include "operations/LineScan.h"

namespace cli {

namespace {

using std::chrono::milliseconds;

// The addresses Modbus gives single devices; the meters take up to 255, which --to reaches.
constexpr std::int64_t kDefaultFirst = 1;
constexpr std::int64_t kDefaultLast = 247;
constexpr std::int64_t kLongestProbeMs = 200;  // the time-out of every exchange

struct ScanArguments {
    PortOptions port;
    std::uint8_t first = 0;
    std::uint8_t last = 0;
    milliseconds probeTime{kLongestProbeMs};
    bool listOnly = false;  // only the list of the meters found, for --address
};

// The option's number within 1..high, or the fallback when it is not given; a bad one clears `valid`.
std::int64_t NumberOr(const CommandLine& line, const std::string& option, std::int64_t fallback, std::int64_t high,
                      bool& valid)
{
    if (!line.Has(option))
        return fallback;
    const auto number = ParseNumber(line.options.at(option), 1, high);
    valid = valid && number.has_value();
    return number.value_or(fallback);
}

// The line's options of every talking command but --address: a scan asks every address itself.
std::set<std::string> ScanOptions()
{
    std::set<std::string> options = PortOptions::kValueOptions;
    options.erase("--address");
    options.insert({"--from", "--to", "--probe-ms"});
    return options;
}

std::optional<ScanArguments> ParseScan(const std::vector<std::string>& words, std::string& error)
{
    const auto line = CommandLine::Parse(words, ScanOptions(), {"--trace", "--list"}, error);
    const auto port = line ? PortOptions::From(*line, false, error) : std::nullopt;
    if (!port)
        return std::nullopt;
    bool valid = true;
    const std::int64_t first = NumberOr(*line, "--from", kDefaultFirst, 255, valid);
    const std::int64_t last = NumberOr(*line, "--to", kDefaultLast, 255, valid);
    const std::int64_t probeMs = NumberOr(*line, "--probe-ms", kLongestProbeMs, kLongestProbeMs, valid);
    if (!valid || first > last || !line->positionals.empty()) {
        error = "scan takes --from and --to 1..255 (from <= to) and --probe-ms 1..200";
        return std::nullopt;
    }
    return ScanArguments{*port, static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(last),
                         milliseconds(probeMs), line->flags.count("--list") != 0};
}

// The bar's detail: where the scan is and how many meters it has found.
std::string Whereabouts(int address, const ScanTally& tally)
{
    return "address " + std::to_string(address) + ", " + std::to_string(tally.Answered()) + " answered";
}

// Probes every address, printing each answer as it comes unless only the list
// is asked for. A failed write to out ends the scan with its errno in `failure`.
ScanTally ProbeAll(comm& line, const ScanArguments& scan, std::ostream& out, int& failure)
{
    const ProgressBar bar("scan");
    const int total = scan.last - scan.first + 1;
    ScanTally tally;
    LineScan lineScan(line, scan.probeTime, [&](std::uint8_t address, const LineScan::Answer& answer) {
        tally.Count(address, answer);
        if (scan.listOnly)
            return;
        bar.Clear();
        if (failure == 0)
            failure = Print(std::to_string(address) + " " + answer.text + "\n", out);
    });
    // A lost port answers for no address: the scan ends where it was lost.
    for (int address = scan.first; address <= scan.last && failure == 0 && line.Loss().empty(); ++address) {
        bar.Draw((address - scan.first) * 1000 / total, Whereabouts(address, tally));
        lineScan.Probe(static_cast<std::uint8_t>(address));
    }
    bar.Draw(1000, Whereabouts(scan.last, tally));
    bar.Finish();
    return tally;
}

int RunScan(const ScanArguments& scan, std::ostream& out, std::ostream& err)
{
    scan.port.NoteSlowAdapter();
    comm line;
    if (!line.OpenPort(scan.port.Line(), scan.port.trace)) {
        line.ClosePort();
        ReportPortFailure(line, err);
        return kFailure;
    }
    int failure = 0;
    const ScanTally tally = ProbeAll(line, scan, out, failure);
    line.ClosePort();
    if (!line.Loss().empty()) {
        err << "vmr24ctl: port lost (" << line.Loss() << "); the scan ended there\n";
        return kFailure;
    }
    if (failure == 0 && tally.Answered() > 0)
        failure = Print(scan.listOnly ? tally.MeterList() + "\n" : tally.Summary(), out);
    if (failure != 0) {
        err << "vmr24ctl: cannot write the scan: " << std::strerror(failure) << "\n";
        return kFailure;
    }
    if (tally.Answered() == 0) {
        err << "vmr24ctl: nothing answered at " << int{scan.first} << ".." << int{scan.last} << "\n";
        return kFailure;
    }
    return kSuccess;
}

}  // namespace

int Scan(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto scan = ParseScan(words, error);
    if (!scan)
        return UsageError("scan", error, err);
    return RunScan(*scan, out, err);
}

}  // namespace cli

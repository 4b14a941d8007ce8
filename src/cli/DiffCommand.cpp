// diff: the settings of two files, or of a file and a meter, parameter by parameter.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "cli/AddressList.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "cli/EachMeter.h"
#include "cli/LineProgress.h"
#include "cli/ProgressDisplay.h"
#include "document/DocumentFile.h"
#include "document/SettingDifferences.h"
#include "document/SettingTexts.h"
#include "operations/Workers.h"
#include "resources/StringTable.h"

namespace cli {

namespace {

using Document = std::unique_ptr<Cglt30_loaderDoc>;

// A row of the table, or its heading: the setting, then the two sides.
using Difference = SettingDifference;

// A value one side does not know neither agrees nor differs; a note says so when the other side knows it.
std::string UnknownNotes(Cglt30_loaderDoc& left, Cglt30_loaderDoc& right, const Difference& heading)
{
    std::string notes;
    for (const Parameter& parameter : ParameterList::All()) {
        if (parameter.KnownIn(left) == parameter.KnownIn(right))
            continue;
        const bool leftUnknown = !parameter.KnownIn(left);
        Cglt30_loaderDoc& unknown = leftUnknown ? left : right;
        notes += parameter.name + " is " + ShownValue(unknown, parameter) + " in " +
            (leftUnknown ? heading.left : heading.right) + "\n";
    }
    return notes;
}

Document LoadSide(const std::string& path, std::ostream& err)
{
    auto doc = std::make_unique<Cglt30_loaderDoc>();
    std::string error;
    if (LoadDocumentFile(*doc, path, error))
        return doc;
    err << error << "\n";
    return nullptr;
}

// The meter's settings, read as `read` reads them.
Document ReadSide(const PortOptions& port, std::ostream& err)
{
    auto doc = std::make_unique<Cglt30_loaderDoc>();
    port.ApplyTo(*doc);
    const TransferStatus status = RunWithProgress(*doc, ReadWorker, strings::LoadString(strings::ReadTitle));
    if (Outcome(status, *doc, err) == kSuccess)
        return doc;
    return nullptr;
}

// The columns a UTF-8 text takes on a terminal: the option texts hold Japanese,
// whose characters from U+3000 on (three bytes, led by E3..EF) take two.
std::size_t Columns(const std::string& text)
{
    std::size_t columns = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)  // not a continuation byte
            columns += byte >= 0xE3 && byte <= 0xEF ? 2 : 1;
    }
    return columns;
}

std::string Padded(const std::string& text, std::size_t width)
{
    const std::size_t columns = Columns(text);
    return text + std::string(width - std::min(width, columns) + 2, ' ');
}

std::string Row(const Difference& row, std::size_t nameWidth, std::size_t leftWidth)
{
    return Padded(row.name, nameWidth) + Padded(row.left, leftWidth) + row.right + "\n";
}

// One row per differing parameter under a heading that names the two sides.
std::string Table(const Difference& heading, const std::vector<Difference>& differences)
{
    std::size_t nameWidth = Columns(heading.name);
    std::size_t leftWidth = Columns(heading.left);
    for (const Difference& d : differences) {
        nameWidth = std::max(nameWidth, Columns(d.name));
        leftWidth = std::max(leftWidth, Columns(d.left));
    }
    std::string table = Row(heading, nameWidth, leftWidth);
    for (const Difference& d : differences)
        table += Row(d, nameWidth, leftWidth);
    return table;
}

struct Comparison {
    std::string text;
    std::size_t differing = 0;
};

// The table of differences, or the line that says there are none, and the notes on unknown values.
Comparison Compared(Cglt30_loaderDoc& left, Cglt30_loaderDoc& right, const Difference& heading)
{
    const std::vector<Difference> differences = SettingDifferences(left, right);
    return {(differences.empty() ? heading.left + " and " + heading.right + " hold the same settings\n"
                                 : Table(heading, differences)) +
                UnknownNotes(left, right, heading),
            differences.size()};
}

int Compare(Cglt30_loaderDoc& left, Cglt30_loaderDoc& right, const Difference& heading, std::ostream& out,
            std::ostream& err)
{
    const Comparison comparison = Compared(left, right, heading);
    if (const int failure = Print(comparison.text, out)) {
        err << "vmr24ctl: cannot write the differences: " << std::strerror(failure) << "\n";
        return kCannotCompare;
    }
    return comparison.differing == 0 ? kSuccess : kDiffer;
}

std::string MeterName(std::int32_t address) { return "meter " + std::to_string(address); }

// How the meters of a list compared with the file, for the closing table.
class ListTally {
public:
    void Same(std::int32_t address) { Add(address, "same", same_); }
    void Differs(std::int32_t address, std::size_t settings)
    {
        Add(address, "differs  " + std::to_string(settings) + (settings == 1 ? " setting" : " settings"), differing_);
    }
    void NotRead(std::int32_t address, const std::string& message) { Add(address, "not read  " + message, notRead_); }

    std::string Table() const
    {
        return "\naddress  result\n" + rows_ + std::to_string(same_ + differing_ + notRead_) +
            " meters: " + std::to_string(same_) + " same, " + std::to_string(differing_) + " differ, " +
            std::to_string(notRead_) + " not read\n";
    }
    int NotReadCount() const { return notRead_; }
    // A meter that could not be read outweighs one that differs.
    int ExitCode() const { return notRead_ > 0 ? kCannotCompare : differing_ > 0 ? kDiffer : kSuccess; }

private:
    void Add(std::int32_t address, const std::string& result, int& count)
    {
        char number[16];
        std::snprintf(number, sizeof number, "%7d  ", address);
        rows_ += number + result + "\n";
        ++count;
    }

    std::string rows_;
    int same_ = 0;
    int differing_ = 0;
    int notRead_ = 0;
};

// One meter of a list: read as `read` reads it, then compared with the file.
std::string CompareMeter(Cglt30_loaderDoc& file, const std::string& fileName, const PortOptions& port,
                         std::int32_t address, ListTally& tally)
{
    Cglt30_loaderDoc meter;
    port.ApplyTo(meter);
    meter.commAddress = address;
    const std::string title = std::string(strings::LoadString(strings::ReadTitle)) + " " + std::to_string(address);
    if (const TransferStatus status = RunWithProgress(meter, ReadWorker, title)) {
        const MeterResult result = MeterResult::From(status, meter);
        tally.NotRead(address, result.message);
        return std::to_string(address) + ": " + result.message + "\n" +
            (result.cause.empty() ? "" : "   " + result.cause + "\n");
    }
    const Comparison comparison = Compared(file, meter, {"parameter", fileName, MeterName(address)});
    if (comparison.differing == 0)
        tally.Same(address);
    else
        tally.Differs(address, comparison.differing);
    return comparison.text;
}

// The file against each meter in turn, each meter's differences as they come, then a table of all.
int CompareEach(Cglt30_loaderDoc& file, const std::string& fileName, const PortOptions& port,
                const std::vector<std::int32_t>& addresses, std::ostream& out, std::ostream& err)
{
    ListTally tally;
    LineProgress line(addresses.size());
    int failure = 0;
    for (std::size_t i = 0; i < addresses.size() && failure == 0; ++i) {
        failure = Print((i == 0 ? "" : "\n") + CompareMeter(file, fileName, port, addresses[i], tally), out);
        line.MeterDone();
    }
    if (failure == 0)
        failure = Print(tally.Table(), out);
    if (failure != 0) {
        err << "vmr24ctl: cannot write the differences: " << std::strerror(failure) << "\n";
        return kCannotCompare;
    }
    if (tally.NotReadCount() > 0)
        err << "vmr24ctl: " << tally.NotReadCount() << " of " << addresses.size() << " meters could not be read\n";
    return tally.ExitCode();
}

}  // namespace

int Diff(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto line = CommandLine::Parse(words, PortOptions::kValueOptions, {}, error);
    if (!line)
        return UsageError("diff", error, err);
    const bool withMeter = line->Has("--port");
    std::vector<std::int32_t> addresses;
    const auto port = withMeter ? PortOptionsWithList(*line, true, addresses, error) : std::nullopt;
    if (withMeter && !port)
        return UsageError("diff", error, err);
    // Framing or an address without --port would be ignored in silence.
    const bool strayOptions = !withMeter && !line->options.empty();
    if (line->positionals.size() != (withMeter ? 1u : 2u) || strayOptions)
        return UsageError("diff", "diff takes A.lod B.lod, or A.lod --port DEV --address LIST", err);

    const std::string& leftName = line->positionals[0];
    const Document left = LoadSide(leftName, err);
    if (!left)
        return kCannotCompare;
    if (addresses.size() > 1)
        return CompareEach(*left, leftName, *port, addresses, out, err);
    const Document right = withMeter ? ReadSide(*port, err) : LoadSide(line->positionals[1], err);
    if (!right)
        return kCannotCompare;
    const std::string rightName = withMeter ? MeterName(port->address) : line->positionals[1];
    return Compare(*left, *right, {"parameter", leftName, rightName}, out, err);
}

}  // namespace cli

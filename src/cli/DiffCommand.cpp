// diff: the settings of two files, or of a file and a meter, parameter by parameter.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "cli/ProgressDisplay.h"
#include "cli/ShowCommand.h"
#include "document/DocumentFile.h"
#include "operations/Workers.h"
#include "resources/StringTable.h"

namespace cli {

namespace {

using Document = std::unique_ptr<Cglt30_loaderDoc>;

struct Difference {
    std::string name;
    std::string left;
    std::string right;
};

// The loader's own: a meter does not hold them, so a Read leaves them at their
// defaults and a Write does not send them.
bool IsMeterSetting(const Parameter& parameter)
{
    return parameter.name != "commAddress" && parameter.name != "co2Coefficient";
}

// A side that does not know a value (a file's moving average: a Write of the
// file leaves the meter's) neither agrees nor differs; a note says so when the other side knows it.
bool Differs(const Parameter& parameter, Cglt30_loaderDoc& left, Cglt30_loaderDoc& right)
{
    return parameter.KnownIn(left) && parameter.KnownIn(right) && parameter.value(left) != parameter.value(right);
}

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

std::vector<Difference> Differences(Cglt30_loaderDoc& left, Cglt30_loaderDoc& right)
{
    std::vector<Difference> differences;
    for (const Parameter& parameter : ParameterList::All())
        if (IsMeterSetting(parameter) && Differs(parameter, left, right))
            differences.push_back({parameter.name, ShownValue(left, parameter), ShownValue(right, parameter)});
    return differences;
}

std::string Padded(const std::string& text, std::size_t width)
{
    return text + std::string(width - std::min(width, text.size()) + 2, ' ');
}

std::string Row(const Difference& row, std::size_t nameWidth, std::size_t leftWidth)
{
    return Padded(row.name, nameWidth) + Padded(row.left, leftWidth) + row.right + "\n";
}

// One row per differing parameter under a heading that names the two sides.
std::string Table(const Difference& heading, const std::vector<Difference>& differences)
{
    std::size_t nameWidth = heading.name.size();
    std::size_t leftWidth = heading.left.size();
    for (const Difference& d : differences) {
        nameWidth = std::max(nameWidth, d.name.size());
        leftWidth = std::max(leftWidth, d.left.size());
    }
    std::string table = Row(heading, nameWidth, leftWidth);
    for (const Difference& d : differences)
        table += Row(d, nameWidth, leftWidth);
    return table;
}

int Compare(Cglt30_loaderDoc& left, Cglt30_loaderDoc& right, const Difference& heading, std::ostream& out,
            std::ostream& err)
{
    const std::vector<Difference> differences = Differences(left, right);
    const std::string text =
        (differences.empty() ? heading.left + " and " + heading.right + " hold the same settings\n"
                             : Table(heading, differences)) +
        UnknownNotes(left, right, heading);
    if (const int failure = Print(text, out)) {
        err << "vmr24ctl: cannot write the differences: " << std::strerror(failure) << "\n";
        return kCannotCompare;
    }
    return differences.empty() ? kSuccess : kDiffer;
}

}  // namespace

int Diff(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto line = CommandLine::Parse(words, PortOptions::kValueOptions, {}, error);
    if (!line)
        return UsageError("diff", error, err);
    const bool withMeter = line->Has("--port");
    const auto port = withMeter ? PortOptions::From(*line, true, error) : std::nullopt;
    if (withMeter && !port)
        return UsageError("diff", error, err);
    // Framing or an address without --port would be ignored in silence.
    const bool strayOptions = !withMeter && !line->options.empty();
    if (line->positionals.size() != (withMeter ? 1u : 2u) || strayOptions)
        return UsageError("diff", "diff takes A.lod B.lod, or A.lod --port DEV --address N", err);

    const Document left = LoadSide(line->positionals[0], err);
    if (!left)
        return kCannotCompare;
    const Document right = withMeter ? ReadSide(*port, err) : LoadSide(line->positionals[1], err);
    if (!right)
        return kCannotCompare;
    const std::string rightName = withMeter ? "meter " + std::to_string(port->address) : line->positionals[1];
    return Compare(*left, *right, {"parameter", line->positionals[0], rightName}, out, err);
}

}  // namespace cli

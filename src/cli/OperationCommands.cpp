// read, write and logs: the loader's three operations, unattended.
#include <iostream>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ProgressDisplay.h"
#include "document/DocumentFile.h"
#include "operations/Workers.h"
#include "resources/StringTable.h"

namespace cli {

namespace {

std::optional<CommandLine> ParseOperation(const std::vector<std::string>& words, std::set<std::string> extraOptions,
                                          std::ostream& err)
{
    extraOptions.insert(PortOptions::kValueOptions.begin(), PortOptions::kValueOptions.end());
    std::string error;
    auto line = CommandLine::Parse(words, extraOptions, {}, error);
    if (!line)
        Usage(err, error);
    return line;
}

// Runs a worker with a progress bar; reports a failure on err.
int RunWorker(Cglt30_loaderDoc& doc, TransferStatus (*worker)(Cglt30_loaderDoc&), int titleId, std::ostream& err)
{
    ProgressDisplay progress(doc, strings::LoadString(titleId));
    const TransferStatus status = worker(doc);
    progress.End(status == transfer::kSuccess);
    return Outcome(status, err);
}

}  // namespace

int Read(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const auto line = ParseOperation(words, {"-o", "--name"}, err);
    if (!line)
        return kUsage;
    std::string error;
    const auto port = PortOptions::From(*line, true, error);
    if (!port || !line->Has("-o") || !line->positionals.empty())
        return Usage(err, port ? "read takes -o FILE.lod" : error);

    Cglt30_loaderDoc doc(line->Has("--name") ? line->options.at("--name") : "");
    port->ApplyTo(doc);
    if (const int result = RunWorker(doc, ReadWorker, strings::ReadTitle, err))
        return result;
    if (!SaveDocumentFile(doc, line->options.at("-o"), error)) {
        err << error << "\n";
        return kFailure;
    }
    out << line->options.at("-o") << "\n";
    return kSuccess;
}

int Write(const std::vector<std::string>& words, std::ostream&, std::ostream& err)
{
    const auto line = ParseOperation(words, {}, err);
    if (!line)
        return kUsage;
    std::string error;
    const auto port = PortOptions::From(*line, false, error);
    if (!port || line->positionals.size() != 1)
        return Usage(err, port ? "write takes one FILE.lod" : error);

    Cglt30_loaderDoc doc;
    if (!LoadDocumentFile(doc, line->positionals[0], error)) {
        err << error << "\n";
        return kFailure;
    }
    port->ApplyTo(doc);  // an --address given here wins over the file's
    // Only the low byte goes on the line: 257 would reach meter 1 and 0 every meter.
    if (doc.commAddress < 1 || doc.commAddress > 255)
        return Usage(err,
                     "the file's meter address " + std::to_string(doc.commAddress) +
                         " is outside 1..255; give --address N");
    return RunWorker(doc, WriteWorker, strings::WriteTitle, err);
}

int Logs(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const auto line = ParseOperation(words, {"--name", "--dir"}, err);
    if (!line)
        return kUsage;
    std::string error;
    const auto port = PortOptions::From(*line, true, error);
    if (!port || !line->Has("--name") || !line->Has("--dir") || !line->positionals.empty())
        return Usage(err, port ? "logs takes --name NAME and --dir FOLDER" : error);

    Cglt30_loaderDoc doc(line->options.at("--name"));
    port->ApplyTo(doc);
    doc.m_logFolder = line->options.at("--dir");
    const int result = RunWorker(doc, LogWorker, strings::AcquireLogsTitle, err);
    if (result == kSuccess)
        out << doc.m_logFilePath << "\n";
    return result;
}

}  // namespace cli

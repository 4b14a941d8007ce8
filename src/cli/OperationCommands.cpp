// read, write and logs: the loader's three operations, unattended, on one meter
// or on each meter of a list.
#include <cstring>
#include <filesystem>
#include <iostream>

#include "cli/AddressList.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "cli/EachMeter.h"
#include "cli/LineProgress.h"
#include "cli/ProgressDisplay.h"
#include "document/DocumentFile.h"
#include "document/ParameterList.h"
#include "document/SafeFileName.h"
#include "operations/LineWrite.h"
#include "operations/Workers.h"
#include "resources/StringTable.h"

namespace cli {

namespace {

constexpr const char* kAddressField = "{address}";
constexpr const char* kListName = "VMR24_{address}";  // as monitor names a meter

// A command's words with the meters of --address: one, a list, or none (the file's meter).
struct Operation {
    CommandLine line;
    PortOptions port;
    std::vector<std::int32_t> addresses;

    bool ManyMeters() const { return addresses.size() > 1; }
    std::string Option(const std::string& name, const std::string& fallback = {}) const
    {
        return line.Has(name) ? line.options.at(name) : fallback;
    }
};

std::optional<Operation> OperationFrom(const CommandLine& line, bool addressRequired, std::string& error)
{
    std::vector<std::int32_t> addresses;
    const auto port = PortOptionsWithList(line, addressRequired, addresses, error);
    if (!port)
        return std::nullopt;
    return Operation{line, *port, std::move(addresses)};
}

std::optional<Operation> ParseOperation(const std::string& command, const std::vector<std::string>& words,
                                        std::set<std::string> extraOptions, bool addressRequired, std::ostream& err)
{
    extraOptions.insert(PortOptions::kValueOptions.begin(), PortOptions::kValueOptions.end());
    std::string error;
    const auto line = CommandLine::Parse(words, extraOptions, {}, error);
    auto operation = line ? OperationFrom(*line, addressRequired, error) : std::nullopt;
    if (!operation)
        UsageError(command, error, err);
    return operation;
}

// The --name of a list, which must tell its meters apart; nothing after the usage error.
std::optional<std::string> ListName(const std::string& command, const Operation& operation, std::ostream& err)
{
    const std::string pattern = operation.Option("--name", kListName);
    if (pattern.find(kAddressField) != std::string::npos)
        return pattern;
    UsageError(command, "--name needs {address} when --address lists several meters", err);
    return std::nullopt;
}

std::string NameOf(const std::string& pattern, std::int32_t address)
{
    const std::string number = std::to_string(address);
    std::string name = pattern;
    for (std::size_t at = 0; (at = name.find(kAddressField, at)) != std::string::npos; at += number.size())
        name.replace(at, std::strlen(kAddressField), number);
    return name;
}

// A document for meter `address` of a list, on the command's line.
std::unique_ptr<Cglt30_loaderDoc> ListDocument(const Operation& operation, const std::string& name,
                                               std::int32_t address)
{
    auto doc = std::make_unique<Cglt30_loaderDoc>(name);
    operation.port.ApplyTo(*doc);
    doc->commAddress = address;
    return doc;
}

// With several meters, each one's bar names it.
std::string Title(int titleId, std::int32_t address)
{
    return std::string(strings::LoadString(titleId)) + " " + std::to_string(address);
}

int ReadOne(const Operation& operation, std::ostream& out, std::ostream& err)
{
    const std::string path = operation.Option("-o");
    Cglt30_loaderDoc doc(operation.Option("--name"));
    operation.port.ApplyTo(doc);
    if (const int result =
            Outcome(RunWithProgress(doc, ReadWorker, strings::LoadString(strings::ReadTitle)), doc, err))
        return result;
    std::string error;
    if (!SaveDocumentFile(doc, path, error)) {
        err << error << "\n";
        return kFailure;
    }
    out << path << "\n";
    return kSuccess;
}

MeterResult ReadIntoFolder(const Operation& operation, const std::string& pattern, std::int32_t address)
{
    const std::string name = NameOf(pattern, address);
    const auto doc = ListDocument(operation, name, address);
    if (const TransferStatus status = RunWithProgress(*doc, ReadWorker, Title(strings::ReadTitle, address)))
        return MeterResult::From(status, *doc);
    // The name comes from the command line: made a single file name, it cannot leave the folder.
    const std::string path = (std::filesystem::path(operation.Option("-o")) / (SafeFileName(name) + ".lod")).string();
    std::string error;
    if (!SaveDocumentFile(*doc, path, error))
        return {false, error, {}, {}};
    return MeterResult::From(transfer::kSuccess, *doc, path);
}

int ReadMany(const Operation& operation, std::ostream& out, std::ostream& err)
{
    const auto pattern = ListName("read", operation, err);
    if (!pattern)
        return kUsage;
    if (!CheckFolder("-o", operation.Option("-o"), err))
        return kFailure;
    return RunOnEachMeter(
        operation.addresses, [&](std::int32_t address) { return ReadIntoFolder(operation, *pattern, address); }, out,
        err);
}

// The whole line's progress: every meter's transfers over all of them.
ProgressDisplay::Permille LinePermille(const std::vector<Cglt30_loaderDoc*>& meters)
{
    return [&meters] {
        double count = 0, total = 0;
        for (const Cglt30_loaderDoc* meter : meters) {
            count += meter->Link().ProgressCount();
            total += meter->Link().ProgressTotal();
        }
        return total > 0 ? static_cast<int>(count * 1000.0 / total) : 0;
    };
}

// The file's own address names no meter here: every meter of the list gets the
// same settings, all at once on the one line.
int WriteMany(Cglt30_loaderDoc& doc, const Operation& operation, std::ostream& out, std::ostream& err)
{
    std::vector<std::unique_ptr<Cglt30_loaderDoc>> documents;
    std::vector<Cglt30_loaderDoc*> meters;
    for (const std::int32_t address : operation.addresses) {
        documents.push_back(ListDocument(operation, doc.deviceName, address));
        meters.push_back(documents.back().get());
    }
    const auto line = [&](const MeterReport& report) {
        LineProgress progressOfLine(meters.size(), LineProgress::Pace::AllAtOnce);
        const auto job = [&](std::stop_token stop, ProgressDisplay& progress) {
            // A result nobody can see ends the others' Writes too.
            std::stop_source lineStop;
            const std::stop_callback passOn(stop, [&lineStop] { lineStop.request_stop(); });
            bool succeeded = true;
            WriteToLine(doc, meters, lineStop.get_token(), [&](std::size_t meter) {
                const MeterResult result = MeterResult::From(meters[meter]->transferStatus, *meters[meter]);
                succeeded = succeeded && result.succeeded;
                progressOfLine.MeterDone();
                progress.Interrupt([&] {
                    if (!report(meter, result))
                        lineStop.request_stop();
                });
            });
            return succeeded;
        };
        RunWithProgress(job, LinePermille(meters), strings::LoadString(strings::WriteTitle));
    };
    return RunOnLine(operation.addresses, line, out, err);
}

// A value outside its list or range must not reach a meter: each one is named
// with what it may be, and nothing is sent.
int RefuseOutOfRange(Cglt30_loaderDoc& doc, std::ostream& err)
{
    const std::vector<FieldOutOfRange> fields = ParameterList::OutOfRange(doc);
    for (const FieldOutOfRange& field : fields)
        err << "vmr24ctl: write refused: " << field.name << " = " << field.value << ", allowed " << field.allowed
            << "\n";
    return fields.empty() ? kSuccess : kUsage;
}

int LogsOne(const Operation& operation, std::ostream& out, std::ostream& err)
{
    Cglt30_loaderDoc doc(operation.Option("--name"));
    operation.port.ApplyTo(doc);
    doc.m_logFolder = operation.Option("--dir");
    const int result =
        Outcome(RunWithProgress(doc, LogWorker, strings::LoadString(strings::AcquireLogsTitle)), doc, err);
    if (result == kSuccess)
        out << doc.m_logFilePath << "\n";
    return result;
}

int LogsMany(const Operation& operation, std::ostream& out, std::ostream& err)
{
    const auto pattern = ListName("logs", operation, err);
    if (!pattern)
        return kUsage;
    return RunOnEachMeter(
        operation.addresses,
        [&](std::int32_t address) {
            const auto doc = ListDocument(operation, NameOf(*pattern, address), address);
            doc->m_logFolder = operation.Option("--dir");
            const TransferStatus status = RunWithProgress(*doc, LogWorker, Title(strings::AcquireLogsTitle, address));
            return MeterResult::From(status, *doc, status == transfer::kSuccess ? doc->m_logFilePath : "");
        },
        out, err);
}

}  // namespace

int Read(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const auto operation = ParseOperation("read", words, {"-o", "--name"}, true, err);
    if (!operation)
        return kUsage;
    if (!operation->line.Has("-o") || !operation->line.positionals.empty())
        return UsageError("read", "read takes -o FILE.lod, or -o FOLDER with several meters", err);
    return operation->ManyMeters() ? ReadMany(*operation, out, err) : ReadOne(*operation, out, err);
}

int Write(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const auto operation = ParseOperation("write", words, {}, false, err);
    if (!operation)
        return kUsage;
    if (operation->line.positionals.size() != 1)
        return UsageError("write", "write takes one FILE.lod", err);

    Cglt30_loaderDoc doc;
    std::string error;
    if (!LoadDocumentFile(doc, operation->line.positionals[0], error)) {
        err << error << "\n";
        return kFailure;
    }
    operation->port.ApplyTo(doc);  // an --address given here wins over the file's
    // Only the low byte goes on the line: 257 would reach meter 1 and 0 every meter.
    if (!operation->ManyMeters() && (doc.commAddress < 1 || doc.commAddress > 255))
        return UsageError("write",
                          "the file's meter address " + std::to_string(doc.commAddress) +
                              " is outside 1..255; give --address N",
                          err);
    if (operation->ManyMeters())
        doc.commAddress = operation->addresses.front();  // the list's addresses replace the file's
    if (const int refused = RefuseOutOfRange(doc, err))
        return refused;
    if (operation->ManyMeters())
        return WriteMany(doc, *operation, out, err);
    return Outcome(RunWithProgress(doc, WriteWorker, strings::LoadString(strings::WriteTitle)), doc, err);
}

int Logs(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const auto operation = ParseOperation("logs", words, {"--name", "--dir"}, true, err);
    if (!operation)
        return kUsage;
    const bool named = operation->line.Has("--name") || operation->ManyMeters();
    if (!named || !operation->line.Has("--dir") || !operation->line.positionals.empty())
        return UsageError("logs", "logs takes --name NAME and --dir FOLDER", err);
    return operation->ManyMeters() ? LogsMany(*operation, out, err) : LogsOne(*operation, out, err);
}

}  // namespace cli

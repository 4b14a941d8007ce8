// edit: named settings of a file changed without the window, checked as the views check them.
#include <cstring>
#include <iostream>

#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "cli/SettingEdit.h"
#include "cli/ShowCommand.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"
#include "document/ParameterList.h"

namespace cli {

namespace {

// Every setting as show prints it, the device name first.
std::vector<std::string> ShownSettings(Cglt30_loaderDoc& doc)
{
    // The name takes index 0, so parameter i stands at i + 1; Changes relies on this offset.
    std::vector<std::string> shown{doc.deviceName};
    for (const Parameter& parameter : ParameterList::All())
        shown.push_back(ShownValue(doc, parameter));
    return shown;
}

// One line per setting that the edit changed, its own or by what the window does on a change.
std::string Changes(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    std::string lines = before.front() == after.front()
                            ? std::string()
                            : "deviceName: " + before.front() + " -> " + after.front() + "\n";
    const std::vector<Parameter>& parameters = ParameterList::All();
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (before[i + 1] != after[i + 1])
            lines += parameters[i].name + ": " + before[i + 1] + " -> " + after[i + 1] + "\n";
    return lines;
}

// Returns kUsage itself, so that the caller can print and leave in one statement.
int RefuseAll(const std::vector<EditRefusal>& refusals, std::ostream& err)
{
    for (const EditRefusal& refusal : refusals)
        err << "vmr24ctl: edit refused: " << refusal.setting << " = " << refusal.value << ", allowed "
            << refusal.allowed << "\n";
    return kUsage;
}

}  // namespace

// Works on the document in memory and saves to the same path only when nothing was refused, so one
// bad assignment leaves the whole file as it was.
int Edit(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto line = CommandLine::Parse(words, {}, {}, error);
    if (!line || line->positionals.size() < 2)
        return UsageError("edit", line ? "edit takes FILE.lod and one KEY=VALUE or more" : error, err);
    const std::string& path = line->positionals.front();
    Cglt30_loaderDoc doc;
    if (!LoadDocumentFile(doc, path, error)) {
        err << error << "\n";
        return kFailure;
    }
    // Taken before the edit gets the document, so that Changes has the old texts to compare with.
    const std::vector<std::string> before = ShownSettings(doc);
    SettingEdit edit(doc);
    std::vector<EditRefusal> refusals;
    std::string keyError;
    for (auto assignment = line->positionals.begin() + 1; assignment != line->positionals.end(); ++assignment) {
        // Apply has three outcomes. A refusal is collected and the loop goes on, so that all are
        // told together; a key error ends the command at once, without telling the refusals so
        // far; neither means the assignment was taken.
        if (auto refusal = edit.Apply(*assignment, keyError))
            refusals.push_back(std::move(*refusal));
        else if (!keyError.empty())
            return UsageError("edit", keyError, err);
    }
    // Runs after the last assignment, so it judges the settings as they stand together and not
    // halfway through the list.
    for (EditRefusal& refusal : edit.Check())
        refusals.push_back(std::move(refusal));
    if (!refusals.empty())
        return RefuseAll(refusals, err);
    if (!SaveDocumentFile(doc, path, error)) {
        err << error << "\n";
        return kFailure;
    }
    // The file is already written here, so a failure to print must say so, or the user would take
    // the edit for lost. The second ShownSettings reads the edited document.
    if (const int failure = Print(Changes(before, ShownSettings(doc)), out)) {
        err << "vmr24ctl: " << path << " is saved, but the changes cannot be shown: " << std::strerror(failure)
            << "\n";
        return kFailure;
    }
    return kSuccess;
}

}  // namespace cli

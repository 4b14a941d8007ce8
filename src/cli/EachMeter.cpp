/*
 * Runs a command over a list of meters: each meter's result is printed as it ends, a summary table
 * follows in list order, and the whole run yields one exit code. RunOnEachMeter supplies a loop
 * that takes the meters one after another and hands it to RunOnLine, which owns the results and
 * gives the loop a callback to report through. The callback's return value carries a failed write
 * back to the loop, and such a failure decides the exit code before the meters' own results do.
 */
#include "cli/EachMeter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "cli/LineProgress.h"
#include "operations/FailureCause.h"
#include "operations/TransferStatusMessage.h"
#include "resources/causes/CauseText.h"

namespace cli {

namespace {

// The loader's success text is padded for its message box.
std::string Trimmed(const std::string& message)
{
    const std::size_t start = message.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : message.substr(start);
}

std::string ResultLine(std::int32_t address, const MeterResult& result)
{
    const std::string cause = result.cause.empty() ? "" : "   " + result.cause + "\n";
    return std::to_string(address) + ": " + result.message + (result.file.empty() ? "" : "  " + result.file) + "\n" +
        cause;
}

std::string SummaryRow(std::int32_t address, const MeterResult& result)
{
    const std::string& detail = result.succeeded ? result.file : result.message;
    char row[32];
    // Six columns fit the longer word, "failed", so the details line up. Without a detail the row
    // ends at the word and has no trailing blanks. Address 5 with the file a.lod gives "      5
    // ok      a.lod".
    std::snprintf(row, sizeof row, detail.empty() ? "%7d  %s" : "%7d  %-6s  ", address,
                  result.succeeded ? "ok" : "failed");
    return row + detail + "\n";
}

std::size_t FailedCount(const std::vector<MeterResult>& results)
{
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(), [](const MeterResult& r) { return !r.succeeded; }));
}

std::string Summary(const std::vector<std::int32_t>& addresses, const std::vector<MeterResult>& results)
{
    std::string table = "\naddress  result\n";
    for (std::size_t i = 0; i < results.size(); ++i)
        table += SummaryRow(addresses[i], results[i]);
    const std::size_t failed = FailedCount(results);
    return table + std::to_string(results.size()) + " meters: " + std::to_string(results.size() - failed) +
        " succeeded, " + std::to_string(failed) + " failed\n";
}

}  // namespace

MeterResult MeterResult::From(TransferStatus status, const Cglt30_loaderDoc& doc, std::string file)
{
    return {status == transfer::kSuccess, Trimmed(TransferStatusMessage(status)),
            CauseText(FailureCause(status, doc), Language::English), std::move(file)};
}

int RunOnLine(const std::vector<std::int32_t>& addresses, const std::function<void(const MeterReport&)>& line,
              std::ostream& out, std::ostream& err)
{
    std::vector<MeterResult> results(addresses.size());
    std::size_t reported = 0;
    int failure = 0;
    // Storing by list index lets reports come in any order. A result is kept even after a write
    // has failed; only its printing is skipped.
    line([&](std::size_t meter, MeterResult result) {
        results[meter] = std::move(result);
        ++reported;
        if (failure == 0)
            failure = Print(ResultLine(addresses[meter], results[meter]), out);
        return failure == 0;
    });
    // This counts reports, not distinct meters, so line must report each meter once.
    if (failure == 0 && reported == results.size())
        failure = Print(Summary(addresses, results), out);
    if (failure != 0) {
        err << "vmr24ctl: cannot write the results: " << std::strerror(failure) << "\n";
        return kFailure;
    }
    // A meter that was never reported still has its initial succeeded = false and counts as failed
    // here.
    if (const std::size_t failed = FailedCount(results)) {
        err << "vmr24ctl: " << failed << " of " << results.size() << " meters failed\n";
        return kFailure;
    }
    return kSuccess;
}

int RunOnEachMeter(const std::vector<std::int32_t>& addresses,
                   const std::function<MeterResult(std::int32_t address)>& operation, std::ostream& out,
                   std::ostream& err)
{
    return RunOnLine(
        addresses,
        [&](const MeterReport& report) {
            LineProgress line(addresses.size());
            for (std::size_t i = 0; i < addresses.size(); ++i) {
                MeterResult result = operation(addresses[i]);
                line.MeterDone();
                // The meters left in the list are not touched once a result could not be printed.
                if (!report(i, std::move(result)))
                    return;
            }
        },
        out, err);
}

}  // namespace cli

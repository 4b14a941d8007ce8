/*
 * Writes command output and diagnostics to streams chosen by the caller, and reports failure as an
 * errno value or false, leaving the caller to decide whether the command goes on.
 */
#include "cli/CommandOutput.h"

#include <cerrno>
#include <filesystem>
#include <optional>

#include "platform/FileSystem.h"
#include "resources/StringTable.h"
#include "serial/device/SlowAdapterNotice.h"
#include "serial/exchange/comm.h"

namespace cli {

int Print(const std::string& text, std::ostream& out)
{
    // Cleared first so that an earlier call's errno is not taken for the cause of this failure. A
    // stream can fail without setting it, and EIO then keeps the result nonzero.
    errno = 0;
    if (out << text << std::flush)
        return 0;
    return errno == 0 ? EIO : errno;
}

void ReportPortFailure(const comm& line, std::ostream& err)
{
    err << strings::LoadString(strings::PortCannotOpen) << "\n" << line.OpenFailure() << "\n";
}

void NoteSlowAdapter(const std::string& device, std::ostream& err)
{
    // Static, so that what it remembers outlasts one call.
    static SlowAdapterNotice notice;
    if (const std::optional<int> latency = notice.Take(device))
        err << "vmr24ctl: " << device << ": the USB adapter's latency_timer is " << *latency
            << " ms, exchanges will be slow; set it to 1 ms (see the README)\n";
}

bool CheckFolder(const std::string& option, const std::string& folder, std::ostream& err)
{
    std::error_code error;
    // The error_code overload reports a failed lookup through error instead of throwing.
    const std::filesystem::file_status status = std::filesystem::status(files::PathFromUtf8(folder), error);
    if (std::filesystem::is_directory(status))
        return true;
    const bool found = std::filesystem::exists(status);
    err << "vmr24ctl: " << option << " " << folder << ": " << (found ? "not a folder" : error.message()) << "\n";
    return false;
}

}  // namespace cli

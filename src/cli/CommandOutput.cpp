#include "cli/CommandOutput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "resources/StringTable.h"
#include "serial/TcpAddress.h"

namespace cli {

int Print(const std::string& text, std::ostream& out)
{
    errno = 0;
    if (out << text << std::flush)
        return 0;
    return errno == 0 ? EIO : errno;
}

void ReportPortFailure(const std::string& device, std::ostream& err)
{
    err << strings::LoadString(strings::PortCannotOpen) << ": " << device;
    // The line does not say why it failed; a missing or forbidden device can be
    // told. A gateway is no file, and a file's error would only mislead.
    if (!TcpAddress::Names(device) && ::access(device.c_str(), R_OK | W_OK) != 0)
        err << " (" << std::strerror(errno) << ")";
    err << "\n";
}

bool CheckFolder(const std::string& option, const std::string& folder, std::ostream& err)
{
    struct stat status {};
    const bool found = ::stat(folder.c_str(), &status) == 0;
    if (found && S_ISDIR(status.st_mode))
        return true;
    err << "vmr24ctl: " << option << " " << folder << ": " << (found ? "not a folder" : std::strerror(errno)) << "\n";
    return false;
}

}  // namespace cli

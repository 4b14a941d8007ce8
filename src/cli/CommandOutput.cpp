#include "cli/CommandOutput.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "resources/StringTable.h"
#include "serial/comm.h"

namespace cli {

int Print(const std::string& text, std::ostream& out)
{
    errno = 0;
    if (out << text << std::flush)
        return 0;
    return errno == 0 ? EIO : errno;
}

void ReportPortFailure(const comm& line, std::ostream& err)
{
    err << strings::LoadString(strings::PortCannotOpen) << "\n" << line.OpenFailure() << "\n";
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

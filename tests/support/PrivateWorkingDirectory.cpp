/*
 * Swaps the process-wide current directory for a temporary one, and back again before folder_ is
 * removed.
 */
#include "PrivateWorkingDirectory.h"

PrivateWorkingDirectory::PrivateWorkingDirectory() : previous_(std::filesystem::current_path()), folder_("vmr24-cwd")
{
    std::filesystem::current_path(folder_.Path());
}

PrivateWorkingDirectory::~PrivateWorkingDirectory()
{
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

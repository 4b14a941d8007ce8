#include "document/LinkFollowing.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kPlantedLinkCause =
    "誰でも書き込めるフォルダーにある、ほかのユーザーのシンボリックリンクはたどりません";

bool IsSharedStickyFolder(const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

}  // namespace

std::optional<std::string> LinkFollowingRefused(const std::string& path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid == ::geteuid())
        return std::nullopt;
    std::filesystem::path folderPath = std::filesystem::path(path).parent_path();
    if (folderPath.empty())
        folderPath = ".";
    struct stat folder {};
    if (::stat(folderPath.c_str(), &folder) != 0)
        return std::nullopt;  // the link is not reachable either
    if (!IsSharedStickyFolder(folder) || folder.st_uid == link.st_uid)
        return std::nullopt;
    return kPlantedLinkCause;
}

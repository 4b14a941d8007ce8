/*
 * Turns the platform's planted-link check into a cause to show, or nothing when it finds none.
 */
#include "document/LinkFollowing.h"

#include "platform/FileSystem.h"

namespace {

constexpr const char* kPlantedLinkCause =
    "誰でも書き込めるフォルダーにある、ほかのユーザーのシンボリックリンクはたどりません";

}  // namespace

std::optional<std::string> LinkFollowingRefused(const std::string& path)
{
    if (files::IsPlantedLink(path))
        return kPlantedLinkCause;
    return std::nullopt;
}

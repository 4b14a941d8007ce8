#pragma once
#include <optional>
#include <string>

// The rule by which the kernel's protected_symlinks setting follows a link,
// kept by the program itself where it follows links on purpose (a settings
// file saved through a link, the date folders of the log and monitor files),
// whatever the system's setting: a symbolic link that someone else planted in
// a sticky, world-writable folder such as /tmp is not followed, since it could
// steer a write onto any file the user may write.

// Why the link at `path` must not be followed, or nothing when it may be (or
// `path` is no symbolic link). A link may be followed when it is the user's
// own, when its folder is not both sticky and world-writable, or when the link
// and its folder have the same owner.
std::optional<std::string> LinkFollowingRefused(const std::string& path);

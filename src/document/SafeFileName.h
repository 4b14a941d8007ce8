#pragma once
#include <string>
#include <string_view>

// A name from a file or a meter made fit to be one component of a file name:
// path separators, control characters and the characters Windows rejects
// become "_", so the name can never steer a path out of its folder.
std::string SafeFileName(std::string_view name);

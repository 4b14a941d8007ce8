#pragma once
#include <ctime>
#include <string>
#include <string_view>

// The log and monitor CSV files land in a folder per local date under their
// base folder, each named after its device and the time of day.

// "<base>/20YY-MM-DD".
std::string DateFolder(const std::string& base, const std::tm& local);
// "<device name>_hh-mm-ss<suffix>"; the name is made safe, so it can never leave its folder.
std::string TimedFileName(std::string_view deviceName, const std::tm& local, std::string_view suffix);

#pragma once
#include <filesystem>
#include <string>

// Every byte of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

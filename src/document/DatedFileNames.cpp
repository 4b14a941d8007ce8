/*
 * Builds the dated folder and timed file names from a local time the caller has already broken
 * down.
 */
#include "document/DatedFileNames.h"

#include <cstdio>

#include "document/SafeFileName.h"
#include "platform/FileSystem.h"

std::string DateFolder(const std::string& base, const std::tm& local)
{
    char name[32];
    // tm_year counts from 1900, so 2025 arrives as 125 and prints as 25; tm_mon starts at 0.
    std::snprintf(name, sizeof name, "20%02d-%02d-%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday);
    return files::Utf8FromPath(files::PathFromUtf8(base) / name);
}

std::string TimedFileName(std::string_view deviceName, const std::tm& local, std::string_view suffix)
{
    char time[32];
    std::snprintf(time, sizeof time, "_%02d-%02d-%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return SafeFileName(deviceName) + time + std::string(suffix);
}

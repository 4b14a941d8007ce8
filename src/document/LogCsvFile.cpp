/*
 * Carries one success flag from Create through WriteLine to Close, so a single failure turns later
 * writes into no-ops and makes Close return false.
 */
#include "document/LogCsvFile.h"

#include <optional>

#include "document/ShiftJis.h"
#include "platform/FileSystem.h"

bool LogCsvFile::Create(const std::string& path)
{
    path_ = path;
    file_.Reset(files::OpenNew(path));
    good_ = file_.IsOpen();
    return good_;
}

void LogCsvFile::WriteLine(std::string_view utf8)
{
    if (!good_)
        return;
    // Text that cannot be converted is written as UTF-8 rather than dropped.
    const std::optional<std::string> encoded = Utf8ToCp932(utf8);
    good_ = file_.WriteAll(encoded.value_or(std::string(utf8)) + "\r\n");
}

bool LogCsvFile::Close()
{
    // Some file systems report a lost write only at fsync or close.
    good_ = good_ && files::Sync(file_.Get());
    // The close runs even when good_ is already false.
    good_ = file_.Close() && good_;
    return good_;
}

void LogCsvFile::Remove()
{
    file_.Reset();
    files::Remove(path_);
}

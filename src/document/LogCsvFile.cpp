#include "document/LogCsvFile.h"

#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include "document/ShiftJis.h"

bool LogCsvFile::Create(const std::string& path)
{
    path_ = path;
    file_.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    good_ = file_.IsOpen();
    return good_;
}

void LogCsvFile::WriteLine(std::string_view utf8)
{
    if (!good_)
        return;
    const std::optional<std::string> encoded = Utf8ToCp932(utf8);
    good_ = file_.WriteAll(encoded.value_or(std::string(utf8)) + "\r\n");
}

bool LogCsvFile::Close()
{
    // Some file systems report a lost write only at fsync or close.
    good_ = good_ && ::fsync(file_.Get()) == 0;
    good_ = file_.Close() && good_;
    return good_;
}

void LogCsvFile::Remove()
{
    file_.Reset();
    ::unlink(path_.c_str());
}

#include "monitor/MonitorCsvFile.h"

#include <cerrno>
#include <cstdio>

#include "document/DatedFileNames.h"
#include "document/ShiftJis.h"
#include "platform/FileSystem.h"

namespace {

constexpr std::string_view kTitles = "時間[年/月/日 時:分:秒],積算電力[kWh/MWh],積算電力単位[0:kWh/1:MWh],"
                                     "有効電力[kW], 無効電力[kvar],"
                                     "Ｒ相電流[A],Ｓ相電流[A],Ｔ相電流[A],"
                                     "Ｒ相電圧[V],Ｓ相電圧[V],Ｔ相電圧[V],力率,電源周波数[Hz],"
                                     "二酸化炭素排出量[kg]";
constexpr std::string_view kLineEnd = "\r\n";

int TwoDigitYear(const std::tm& t) { return t.tm_year % 100; }

// Constant text: the test of a new file's first line holds its CP932 bytes.
const std::string& Cp932Titles()
{
    static const std::string titles = Utf8ToCp932(kTitles).value();
    return titles;
}

}  // namespace

std::string MonitorCsvFile::FilePath(const std::string& dateFolder, const std::string& deviceName, const std::tm& start)
{
    return files::Utf8FromPath(files::PathFromUtf8(dateFolder) /
                               files::PathFromUtf8(TimedFileName(deviceName, start, ".csv")));
}

std::string_view MonitorCsvFile::TitleLine() { return kTitles; }

std::string MonitorCsvFile::Row(const std::tm& time, const ReadingTexts::FileFields& fields)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "20%02d/%02d/%02d %02d:%02d:%02d,", TwoDigitYear(time), time.tm_mon + 1,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    std::string row = stamp;
    for (const std::string& field : fields)
        row += field + ",";
    return row;
}

bool MonitorCsvFile::Create(const std::string& path, const Creator& create)
{
    file_.Reset(create(path));
    size_ = 0;
    return file_.IsOpen() && WriteLine(Cp932Titles());
}

bool MonitorCsvFile::Append(const std::string& path, const Creator& openToAppend)
{
    file_.Reset(openToAppend(path));
    size_ = file_.IsOpen() ? files::SizeOf(file_.Get()) : -1;
    if (size_ < 0) {
        const int error = errno;
        file_.Reset();
        writeFailed_ = true;
        errno = error;
        return false;
    }
    return size_ > 0 || WriteLine(Cp932Titles());
}

// A row is ASCII, which CP932 leaves as it is.
bool MonitorCsvFile::WriteRow(const std::tm& time, const ReadingTexts::FileFields& fields)
{
    return file_.IsOpen() && WriteLine(Row(time, fields));
}

bool MonitorCsvFile::WriteLine(std::string_view bytes)
{
    const std::string line = std::string(bytes) + std::string(kLineEnd);
    if (file_.WriteAll(line)) {
        size_ += static_cast<long long>(line.size());
        return true;
    }
    // What reached the disk of this line goes again. Only a device cannot be
    // cut, and a device keeps nothing to cut.
    const int error = errno;
    [[maybe_unused]] const bool cut = files::Truncate(file_.Get(), size_);
    file_.Reset();
    writeFailed_ = true;
    errno = error;
    return false;
}

bool MonitorCsvFile::Close()
{
    if (!file_.IsOpen())
        return true;
    // Some file systems report a lost write only at fsync or close.
    const bool synced = files::Sync(file_.Get());
    return file_.Close() && synced;
}

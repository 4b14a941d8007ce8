#pragma once
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "monitor/ReadingTexts.h"
#include "platform/FileDescriptor.h"

// The monitor file of one document and run: CP932 text, CR LF line ends, a
// title line, then one row per reading, each written out as it comes.
// It is a new file, except where a service opens its file again after a log
// rotation took it away (Append).
class MonitorCsvFile {
public:
    // Creates a new file and returns its descriptor, or -1.
    using Creator = std::function<int(const std::string& path)>;

    // "<dateFolder>/<device name>_hh-mm-ss.csv"; the name cannot leave the date folder.
    static std::string FilePath(const std::string& dateFolder, const std::string& deviceName, const std::tm& start);
    // The title line (UTF-8, without its line end).
    static std::string_view TitleLine();
    // "20YY/MM/DD hh:mm:ss,field,...,field," (without its line end).
    static std::string Row(const std::tm& time, const ReadingTexts::FileFields& fields);

    // Creates the file and writes the title line; false when either fails.
    bool Create(const std::string& path, const Creator& create);
    // Opens the file at path again to add rows at its end, made when missing,
    // given its title line when empty; false with errno set when it cannot be
    // opened, and it counts as not saving from then on.
    bool Append(const std::string& path, const Creator& openToAppend);
    bool IsOpen() const { return file_.IsOpen(); }
    // Appends one row. A line that does not reach the file whole (a full disk)
    // is cut off again, so the file ends with whole lines, and the file is
    // closed: it counts as not saving from then on and is never reopened.
    bool WriteRow(const std::tm& time, const ReadingTexts::FileFields& fields);
    // True once a line could not be written; the file stays closed for the run.
    bool WriteFailed() const { return writeFailed_; }
    // True when the file reached the disk whole (or none was open).
    bool Close();

private:
    bool WriteLine(std::string_view bytes);

    FileDescriptor file_;
    long long size_ = 0;  // bytes of the whole lines written so far
    bool writeFailed_ = false;
};

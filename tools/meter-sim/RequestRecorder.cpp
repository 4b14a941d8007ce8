#include "RequestRecorder.h"

#include "serial/traffic/LogFile.h"

RequestRecorder::RequestRecorder(const std::string& path) : path_(path)
{
    // Appending lets a reader truncate the file to start a fresh record.
    if (!path_.empty())
        file_.open(path_, std::ios::out | std::ios::app);
}

void RequestRecorder::Record(const std::vector<std::uint8_t>& request, bool answered)
{
    if (!file_.is_open())
        return;
    for (std::uint8_t byte : request)
        file_ << ToHex2(byte) << ' ';
    file_ << (answered ? "answered" : "unanswered") << '\n' << std::flush;
}

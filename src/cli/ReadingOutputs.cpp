#include "cli/ReadingOutputs.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "cli/CommandOutput.h"
#include "platform/FileSystem.h"

namespace {

constexpr const char* kStdout = "-";

}  // namespace

ReadingOutputs::ReadingOutputs(std::ostream& out, std::string influxPath)
    : out_(out), influxPath_(std::move(influxPath))
{
}

bool ReadingOutputs::Open(std::ostream& err)
{
    if (influxPath_.empty() || influxPath_ == kStdout)
        return true;
    errno = 0;
    // Appended to, so that a restarted service keeps what a follower of the file has not read yet.
    file_.open(files::PathFromUtf8(influxPath_), std::ios::binary | std::ios::app);
    if (file_.is_open())
        return true;
    err << "vmr24ctl: --influx " << influxPath_ << ": " << std::strerror(errno == 0 ? EIO : errno) << "\n";
    return false;
}

bool ReadingOutputs::Put(const std::string& text, std::ostream& stream, bool isFile)
{
    if (failure_ != 0 || text.empty())
        return failure_ == 0;
    failure_ = cli::Print(text, stream);
    fileFailed_ = isFile && failure_ != 0;
    return failure_ == 0;
}

bool ReadingOutputs::Write(const std::string& csv, const std::string& influx)
{
    const bool influxOnStdout = influxPath_ == kStdout;
    if (!influxOnStdout && !Put(csv, out_, false))
        return false;
    return !WantsInflux() || (influxOnStdout ? Put(influx, out_, false) : Put(influx, file_, true));
}

void ReadingOutputs::Close()
{
    if (!file_.is_open())
        return;
    errno = 0;
    file_.close();
    if (file_.fail() && failure_ == 0) {
        failure_ = errno == 0 ? EIO : errno;
        fileFailed_ = true;
    }
}

bool ReadingOutputs::ReaderGone() const { return failure_ == EPIPE && !fileFailed_; }

void ReadingOutputs::ReportFailure(std::ostream& err) const
{
    if (!Failed())
        return;
    err << "vmr24ctl: cannot write the readings" << (fileFailed_ ? " to " + influxPath_ : std::string()) << ": "
        << std::strerror(failure_) << "\n";
}

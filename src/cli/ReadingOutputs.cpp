/*
 * Writes CSV rows and line-protocol lines to their outputs and remembers the first write or close
 * that fails. Open comes before the first Write, and Reopen goes through Close and OpenFile. All
 * of them share failure_: once it is set, Put writes nothing more, and fileFailed_ tells whether
 * the file or stdout was at fault.
 */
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

int ReadingOutputs::OpenFile()
{
    // Cleared so that an old errno is not taken for this one; a failure that sets none is returned
    // as EIO, never as 0.
    errno = 0;
    // Appended to, so that a restarted service keeps what a follower of the file has not read yet.
    file_.open(files::PathFromUtf8(influxPath_), std::ios::binary | std::ios::app);
    return file_.is_open() ? 0 : errno == 0 ? EIO : errno;
}

bool ReadingOutputs::Open(std::ostream& err)
{
    if (influxPath_.empty() || influxPath_ == kStdout)
        return true;
    const int error = OpenFile();
    if (error != 0)
        err << "vmr24ctl: --influx " << influxPath_ << ": " << std::strerror(error) << "\n";
    return error == 0;
}

bool ReadingOutputs::Reopen(std::ostream& err)
{
    if (!file_.is_open() || failure_ != 0)
        return true;  // none, stdout, or an output that has ended already
    // Closing flushes what is still buffered for the old file, so a failure here must end the
    // output before a new file is opened.
    Close();
    if (failure_ != 0)
        return false;
    failure_ = OpenFile();
    if (failure_ != 0) {
        fileFailed_ = true;
        failureTold_ = true;
        err << "vmr24ctl: cannot reopen " << influxPath_ << ": " << std::strerror(failure_) << "\n";
        return false;
    }
    err << "vmr24ctl: reopened " << influxPath_ << "\n";
    return true;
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
    // With "-" the rows are dropped and the lines take stdout. Otherwise the rows go first, and if
    // they fail the file gets no lines for that reading.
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
    // Buffered text may fail only at the close, for example on a full disk. An earlier failure
    // keeps its own errno.
    if (file_.fail() && failure_ == 0) {
        failure_ = errno == 0 ? EIO : errno;
        fileFailed_ = true;
    }
}

// EPIPE from the file, which may be a named pipe, still counts as a failure.
bool ReadingOutputs::ReaderGone() const { return failure_ == EPIPE && !fileFailed_; }

void ReadingOutputs::ReportFailure(std::ostream& err) const
{
    if (!Failed() || failureTold_)
        return;
    err << "vmr24ctl: cannot write the readings" << (fileFailed_ ? " to " + influxPath_ : std::string()) << ": "
        << std::strerror(failure_) << "\n";
}

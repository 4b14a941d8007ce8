#pragma once
#include <fstream>
#include <ostream>
#include <string>

// Where `vmr24ctl monitor` puts its readings: the CSV rows on stdout, and the
// line-protocol lines into the --influx file, or on stdout in place of the rows
// (`--influx -`). The first write that fails ends the output; it is told once.
class ReadingOutputs {
public:
    // influxPath: empty for no line-protocol lines, "-" for stdout.
    ReadingOutputs(std::ostream& out, std::string influxPath);

    // Opens the --influx file to append to; false once err has been told why not.
    bool Open(std::ostream& err);
    bool WantsInflux() const { return !influxPath_.empty(); }
    // The CSV header and rows, when stdout takes them, and the line-protocol lines.
    // False once a write has failed.
    bool Write(const std::string& csv, const std::string& influx);
    // Closes the file; a failure shows in Failed().
    void Close();
    // Closes the --influx file and opens it again by its path, appending, so
    // that a file a log rotation renamed is made anew; err is told which. False
    // when the close failed (told by ReportFailure) or the open did (told here);
    // nothing is written after either.
    bool Reopen(std::ostream& err);

    // True when the reader of stdout went away (`| head`): an end, not a failure.
    bool ReaderGone() const;
    bool Failed() const { return failure_ != 0 && !ReaderGone(); }
    // Tells err which output failed and why.
    void ReportFailure(std::ostream& err) const;

private:
    // Opens the --influx file to append to; 0, or the errno of the failure.
    int OpenFile();
    bool Put(const std::string& text, std::ostream& stream, bool isFile);

    std::ostream& out_;
    std::string influxPath_;
    std::ofstream file_;
    int failure_ = 0;  // errno of the failed write or close
    bool fileFailed_ = false;
    bool failureTold_ = false;
};

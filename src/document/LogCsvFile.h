#pragma once
#include <string>
#include <string_view>

#include "platform/FileDescriptor.h"

// The CSV file of one log acquisition: CP932 text, CR LF line ends. It is
// always a new file, and it keeps track of whether every line reached it, so
// that a full disk is never taken for a finished log.
class LogCsvFile {
public:
    // Creates the file for writing. Fails with errno EEXIST when anything is
    // there already, a dangling symbolic link included: nothing is overwritten
    // and no link is followed.
    bool Create(const std::string& path);
    bool IsOpen() const { return file_.IsOpen(); }

    // After a failed write nothing more is written and Good stays false.
    void WriteLine(std::string_view utf8);
    bool Good() const { return good_; }

    // Closes the file once it is on disk; true when every line and the close succeeded.
    bool Close();
    // Closes the file and deletes it: what it holds is not the whole log.
    void Remove();

private:
    FileDescriptor file_;
    std::string path_;
    bool good_ = false;
};

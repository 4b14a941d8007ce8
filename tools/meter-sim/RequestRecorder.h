#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Appends every request frame to a file, one line per frame: the bytes in
// hexadecimal separated by blanks, then "answered" or "unanswered". Each line
// is flushed at once so that a test can read it while the simulator runs.
class RequestRecorder {
public:
    explicit RequestRecorder(const std::string& path);  // an empty path records nothing

    bool Failed() const { return !path_.empty() && !file_.is_open(); }
    void Record(const std::vector<std::uint8_t>& request, bool answered);

private:
    std::string path_;
    std::ofstream file_;
};

#pragma once
#include <ostream>
#include <string>
#include <vector>

class LineTraffic;

namespace cli {

// `--traffic` and `--stats` of the commands that talk to meters: every frame
// of the line as a line on err while the command runs, and the line's
// statistics when it ends.
class TrafficReport {
public:
    // Takes the two options out of the words.
    TrafficReport(std::vector<std::string>& words, LineTraffic& traffic, std::ostream& err);
    ~TrafficReport();
    TrafficReport(const TrafficReport&) = delete;
    TrafficReport& operator=(const TrafficReport&) = delete;

    // The statistics line(s), when asked: one per meter, then the line's, when
    // more than one meter was asked.
    void Finish();

private:
    LineTraffic& traffic_;
    std::ostream& err_;
    bool listening_ = false;
    bool stats_ = false;
};

}  // namespace cli

#pragma once
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "serial/traffic/LineTraffic.h"

namespace cli {

// `--traffic` and `--stats` of the commands that talk to meters: every frame
// of the line as a line on err while the command runs, and the line's
// statistics when it ends. A command with lines of its own (a site's
// monitor) adds them with Watching; their frames and statistics then carry
// each line's name.
class TrafficReport {
public:
    // Takes the two options out of the words and watches the process's shared line.
    TrafficReport(std::vector<std::string>& words, LineTraffic& shared, std::ostream& err);
    ~TrafficReport();
    TrafficReport(const TrafficReport&) = delete;
    TrafficReport& operator=(const TrafficReport&) = delete;

    // A line of the command's own, watched by the report of the run (if any)
    // while this lives; its statistics are kept when it goes.
    class Watching {
    public:
        Watching(std::string name, LineTraffic& traffic);
        ~Watching();
        Watching(const Watching&) = delete;
        Watching& operator=(const Watching&) = delete;

    private:
        std::string name_;
        LineTraffic& traffic_;
        std::size_t order_;  // the statistics follow the order the lines were added in
    };

    // The statistics line(s), when asked: for each line one per meter, then
    // the line's, when more than one meter was asked.
    void Finish();

private:
    struct Ended {
        std::size_t order;
        std::string name;
        LineTraffic::Statistics statistics;
    };

    void Listen(LineTraffic& traffic, const std::string& name);
    void Keep(Ended line);
    void PrintStatistics(const std::string& name, const LineTraffic::Statistics& statistics);

    LineTraffic& shared_;
    std::ostream& err_;
    bool traffic_ = false;
    bool stats_ = false;
    std::size_t added_ = 0;
    std::mutex endedGuard_;
    std::vector<Ended> ended_;  // the command's own lines, in the order they went
};

}  // namespace cli

#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

struct MeterPoll;

// When a monitored line is opened anew: at once when its port was lost (the
// adapter went away, a gateway closed the connection), and after a whole
// cycle in which no meter answered (a gateway that dropped the connection
// unheard, an adapter replaced behind the same name); then, while it stays
// down, again at growing intervals until it opens and a meter answers.
class LineRecovery {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFirstBackOff{1000};
    static constexpr std::chrono::milliseconds kLongestBackOff{60000};

    // What a tick's poll brought about.
    struct Step {
        enum class Kind {
            None,
            Reopened,      // the line was opened anew
            ReopenFailed,  // it would not open (the session's OpenFailure says why)
            Resumed,       // a meter answered again after the line was down
        } kind = Kind::None;
        bool outageBegins = false;           // the first reopening of this outage
        std::chrono::milliseconds nextTry{};  // for the reopenings: the wait before the next one
        std::string loss;                    // why the port went away; empty for a silence

        // The wait before the next reopening in whole seconds, rounded up, as the windows tell it.
        int SecondsToNextTry() const
        {
            return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(nextTry).count());
        }
    };

    explicit LineRecovery(std::size_t ticksPerCycle) : ticksPerCycle_(ticksPerCycle) {}

    // Takes a tick's poll, with why the port went away if it did; calls
    // `reopen` (true once the line is open) when the poll calls for it.
    Step Take(const MeterPoll& poll, const std::string& loss, Clock::time_point now,
              const std::function<bool()>& reopen);
    bool IsDown() const { return down_; }

private:
    bool CallsForReopening(const MeterPoll& poll, Clock::time_point now) const;
    Step Reopen(const std::function<bool()>& reopen, Clock::time_point now, std::string loss);

    std::size_t ticksPerCycle_;
    std::size_t silentTicks_ = 0;  // in a row, since the last answer or reopening
    bool down_ = false;
    bool open_ = true;  // the last reopening opened the line
    Clock::time_point nextTry_{};
    std::chrono::milliseconds backOff_ = kFirstBackOff;
};

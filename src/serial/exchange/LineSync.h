#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <set>
#include <vector>

// What the loader knows of each meter's stream of replies. A meter answers its
// requests one after another, but a read reply does not name its register: an
// answer that comes late, or twice, would pass for the answer to the next
// request. So a meter whose request went without a usable reply is "out of
// step" until a reply that names its request (a resynchronising read) has come
// back, and every frame that no request owed is noted: the values accepted
// since the last reply that named its request may then be out of place, and
// are read again by whoever asked for them.
class LineSync {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::uint8_t kBroadcast = 0;

    bool InStep(std::uint8_t slave) const { return slave == kBroadcast || !outOfStep_[slave]; }
    // The request got no usable reply: its answer, and more, may still come.
    void LoseStep(std::uint8_t slave, std::vector<std::uint8_t> owedRequest = {});
    // The request whose answer may still come (empty when none is known).
    const std::vector<std::uint8_t>& Owed(std::uint8_t slave) const { return owed_[slave]; }
    // A resynchronising reply came: nothing earlier is owed any more.
    void BackInStep(std::uint8_t slave);

    // Register counts of the resynchronising reads, taken in turn so that the
    // answer to one is never taken for the answer to another still on its way.
    std::uint8_t NextResyncCount();

    // A line may hand a frame over more than once (a repeater, a gateway that
    // sends again), the copy right behind it: before anything the meter sends
    // later. So a frame equal to one heard since the meter's last proven frame
    // may be that one again, and it proves nothing. A frame is proven when it
    // is the answer to the request in progress and no such copy: every frame
    // heard before it can then come no more.
    // A copy of an answer to the very request being made again proves what
    // that answer did (a write in between is a proven frame of its own), so
    // the frames are kept with the request they answered.
    void Proven(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& request, Clock::time_point at);
    void Heard(const std::vector<std::uint8_t>& frame, Clock::time_point at);
    // Whether the frame equals one its meter sent since its last proven frame,
    // heard at `since` or later, that answered another request than this one.
    bool MayBeCopy(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& request,
                   Clock::time_point since) const;

    // A reply that names its request (a write echo, a resynchronising read) closes an interval.
    void Checkpoint() { ++checkpoints_; }
    std::uint64_t Interval() const { return checkpoints_; }
    // A frame came that no request owed: the current interval's values are in doubt.
    void NoteUnowed() { doubtful_.insert(checkpoints_); }
    // Whether no interval from `first` to `last` is in doubt.
    bool IsClean(std::uint64_t first, std::uint64_t last) const;

private:
    struct HeardFrame {
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint8_t> answered;  // the request it answered; empty for a frame nobody asked for
        Clock::time_point at;
    };

    std::array<std::vector<HeardFrame>, 256> heard_{};
    std::array<bool, 256> outOfStep_{};
    std::array<std::vector<std::uint8_t>, 256> owed_{};
    std::size_t nextResync_ = 0;
    std::uint64_t checkpoints_ = 0;
    std::set<std::uint64_t> doubtful_;
};

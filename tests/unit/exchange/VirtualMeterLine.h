#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "FaultPlan.h"
#include "LogStore.h"
#include "MeterLine.h"
#include "RegisterBank.h"
#include "RequestRecorder.h"
#include "serial/transport/LineSettings.h"
#include "serial/transport/LineTransport.h"

// How often the line mishandles a request; each kind is drawn on its own, so they meet.
struct LineFaultRates {
    double late = 0;         // the reply leaves up to kMaxLateness late, holding up those after it
    double repeated = 0;     // the reply is handed over once more, 1..400 ms after the first
    double lostRequest = 0;  // the meter never hears the request
    double lostReply = 0;    // the meter acts on the request; its reply never arrives
    double foreign = 0;      // another meter's frame comes in meanwhile
    double noise = 0;        // a burst of garbage comes in meanwhile
    bool echo = false;       // the adapter hands back every request as it goes out
};

// What befalls one request, for a scripted line.
struct Mishap {
    enum class Kind { None, Late, Repeated, LostRequest, LostReply, Foreign, Noise };
    Kind kind = Kind::None;
    std::chrono::milliseconds by{0};  // how late, the gap before the copy, or when the stray frame comes
};

// Meters on a line in virtual time. A request reaches them once its last byte
// is out; they answer in the order they were asked, as one device does; and
// time passes only where the loader waits, so an exchange test costs
// microseconds whatever its time-outs.
class VirtualMeterLine {
public:
    using Clock = LineTransport::Clock;
    static constexpr std::chrono::milliseconds kMaxLateness{2000};
    static constexpr std::chrono::milliseconds kMaxRepeatGap{400};

    VirtualMeterLine(std::uint32_t seed, LineFaultRates rates, const std::vector<std::uint8_t>& addresses,
                     LogShape log = {});

    RegisterBank& Meter(std::uint8_t address) { return meters_.at(address); }
    // A transport on this line, for a SerialLine to open; it lives no longer than the line.
    std::unique_ptr<LineTransport> Transport();
    void Sleep(int milliseconds) { now_ += std::chrono::milliseconds(milliseconds); }
    // The next requests meet these, one each, instead of faults drawn at the rates.
    void Script(std::vector<Mishap> mishaps) { script_.assign(mishaps.begin(), mishaps.end()); }
    // Every request the meters were sent, in order.
    const std::vector<std::vector<std::uint8_t>>& Requests() const { return requests_; }

private:
    class Port;

    bool WaitReadable(Clock::time_point deadline);
    std::size_t ReadAvailable(std::uint8_t* buffer, std::size_t capacity);
    std::size_t Write(const std::uint8_t* bytes, std::size_t size);
    // What befalls one request.
    struct Fate {
        bool lostRequest = false;
        bool lostReply = false;
        std::optional<Clock::duration> foreign;  // when the frame comes, after the request
        std::optional<Clock::duration> noise;
        std::optional<Clock::duration> late;
        std::optional<Clock::duration> repeatGap;
    };

    // The script's next mishap, or faults drawn at the rates.
    Fate Draw();
    void Answer(const std::vector<std::uint8_t>& request, const Fate& fate);
    void Interfere(const Fate& fate);
    void Deliver(Clock::time_point at, std::vector<std::uint8_t> bytes) { arrivals_.emplace(at, std::move(bytes)); }
    Clock::duration WireTime(std::size_t bytes) const;
    Clock::duration Between(std::chrono::milliseconds low, std::chrono::milliseconds high);
    bool Strikes(double rate);

    LogStore log_;
    std::map<std::uint8_t, RegisterBank> meters_;
    FaultPlan noFaults_;
    RequestRecorder recorder_{""};
    MeterLine line_;
    std::mt19937 random_;
    LineFaultRates rates_;
    std::deque<Mishap> script_;
    std::vector<std::vector<std::uint8_t>> requests_;
    LineSettings settings_;
    Clock::time_point now_{};
    Clock::time_point busyUntil_{};                                         // the meters' last byte out so far
    std::multimap<Clock::time_point, std::vector<std::uint8_t>> arrivals_;  // in the order they end
    std::vector<std::uint8_t> arrived_;                                     // come, not yet read
};

/*
 * Simulates a serial line with meters on it in virtual time, so that waiting costs no real time. A
 * write moves the clock on by the time the bytes need, draws what goes wrong with the request, and
 * queues echo, interference and reply under their times of arrival. A wait jumps the clock to the
 * next arrival or to the deadline, and a read hands over whatever is due by then. All chance comes
 * from one seeded generator, so the order of the draws is part of what a seed means.
 */
#include "VirtualMeterLine.h"

#include <algorithm>

#include "serial/protocol/Frames.h"

namespace {

constexpr std::uint8_t kForeignMeter = 0x7E;  // a meter on the line that nobody asks
// Drawn interference begins at most this long after the request has gone out; a scripted mishap
// brings its own delay.
constexpr std::chrono::milliseconds kInterferenceSpan{300};
constexpr std::chrono::milliseconds kTurnaround{3};

// PutCrc gets the length without the two bytes added for it. With a valid checksum the frame
// cannot be dismissed as damaged.
std::vector<std::uint8_t> WithCrc(std::vector<std::uint8_t> body)
{
    body.resize(body.size() + 2);
    frame::PutCrc(body.data(), body.size() - 2);
    return body;
}

}  // namespace

// Holds no state of its own, only a reference, so the line must outlive each port it hands out.
class VirtualMeterLine::Port final : public LineTransport {
public:
    explicit Port(VirtualMeterLine& line) : line_(line) {}

    bool Open(const std::string&) override { return true; }
    bool Configure(const LineSettings& settings) override
    {
        // Kept because WireTime works from the speed and character size set last.
        line_.settings_ = settings;
        return true;
    }
    bool WaitReadable(Clock::time_point deadline) override { return line_.WaitReadable(deadline); }
    std::size_t ReadAvailable(std::uint8_t* buffer, std::size_t capacity) override
    {
        return line_.ReadAvailable(buffer, capacity);
    }
    std::size_t WriteAll(const std::uint8_t* bytes, std::size_t size, Clock::time_point) override
    {
        return line_.Write(bytes, size);
    }
    // Callers that time themselves by this clock see their time-outs pass in virtual time too.
    Clock::time_point Now() const override { return line_.now_; }

private:
    VirtualMeterLine& line_;
};

VirtualMeterLine::VirtualMeterLine(std::uint32_t seed, LineFaultRates rates, const std::vector<std::uint8_t>& addresses,
                                   LogShape log)
    : log_(std::move(log)), line_(meters_, noFaults_, recorder_), random_(seed), rates_(rates)
{
    // An address listed twice keeps its first meter, since try_emplace does not replace an entry.
    for (std::uint8_t address : addresses)
        meters_.try_emplace(address, address, log_, false, false);
}

std::unique_ptr<LineTransport> VirtualMeterLine::Transport() { return std::make_unique<Port>(*this); }

bool VirtualMeterLine::WaitReadable(Clock::time_point deadline)
{
    // Bytes left by a read with a small buffer are readable at once, without moving the clock.
    if (!arrived_.empty())
        return true;
    // The first entry is the earliest. One that arrives exactly at the deadline still counts as in
    // time.
    if (arrivals_.empty() || arrivals_.begin()->first > deadline) {
        // The maximum keeps the clock from running backwards when the deadline has already passed.
        now_ = std::max(now_, deadline);
        return false;
    }
    now_ = std::max(now_, arrivals_.begin()->first);
    return true;
}

std::size_t VirtualMeterLine::ReadAvailable(std::uint8_t* buffer, std::size_t capacity)
{
    // Everything due is joined into one stream, so frames that have arrived by now lose their
    // boundaries, as noise merged with an answer does.
    while (!arrivals_.empty() && arrivals_.begin()->first <= now_) {
        const auto& bytes = arrivals_.begin()->second;
        arrived_.insert(arrived_.end(), bytes.begin(), bytes.end());
        arrivals_.erase(arrivals_.begin());
    }
    const std::size_t n = std::min(capacity, arrived_.size());
    std::copy_n(arrived_.begin(), n, buffer);
    arrived_.erase(arrived_.begin(), arrived_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

std::size_t VirtualMeterLine::Write(const std::uint8_t* bytes, std::size_t size)
{
    const std::vector<std::uint8_t> request(bytes, bytes + size);
    // Recorded before its fate is drawn, so that lost requests are counted as sent.
    requests_.push_back(request);
    now_ += WireTime(size);
    if (rates_.echo)
        Deliver(now_, request);
    const Fate fate = Draw();
    Interfere(fate);
    // A lost request never reaches the meter and changes nothing there; with a lost reply the
    // meter has still acted on it.
    if (!fate.lostRequest)
        Answer(request, fate);
    return size;
}

VirtualMeterLine::Fate VirtualMeterLine::Draw()
{
    using Kind = Mishap::Kind;
    Fate fate;
    // A script goes before the rates, one mishap for each request, and draws no random numbers
    // here. Once it is used up, the rates apply.
    if (!script_.empty()) {
        const Mishap mishap = script_.front();
        script_.pop_front();
        fate.lostRequest = mishap.kind == Kind::LostRequest;
        fate.lostReply = mishap.kind == Kind::LostReply;
        if (mishap.kind == Kind::Foreign)
            fate.foreign = mishap.by;
        if (mishap.kind == Kind::Noise)
            fate.noise = mishap.by;
        if (mishap.kind == Kind::Late)
            fate.late = mishap.by;
        if (mishap.kind == Kind::Repeated)
            fate.repeatGap = mishap.by;
        return fate;
    }
    // Several faults may strike the same request. Reordering these draws would give existing seeds
    // different runs.
    if (Strikes(rates_.foreign))
        fate.foreign = Between(std::chrono::milliseconds(0), kInterferenceSpan);
    if (Strikes(rates_.noise))
        fate.noise = Between(std::chrono::milliseconds(0), kInterferenceSpan);
    fate.lostRequest = Strikes(rates_.lostRequest);
    if (Strikes(rates_.late))
        fate.late = Between(std::chrono::milliseconds(1), kMaxLateness);
    fate.lostReply = Strikes(rates_.lostReply);
    if (Strikes(rates_.repeated))
        fate.repeatGap = Between(std::chrono::milliseconds(1), kMaxRepeatGap);
    return fate;
}

// One device: a reply leaves after the meter's turnaround, never before the
// reply ahead of it (and that one's copy) has left.
void VirtualMeterLine::Answer(const std::vector<std::uint8_t>& request, const Fate& fate)
{
    const auto reply = line_.Handle(request);
    if (!reply)
        return;
    // With the clock at 100 ms and the meter idle, a reply starts at 103 ms, or at 403 ms when 300
    // ms late. Lateness is added after the maximum, so it also delays a reply that had to queue.
    const auto start = std::max(now_ + kTurnaround, busyUntil_) + fate.late.value_or(Clock::duration::zero());
    busyUntil_ = start + WireTime(reply->bytes.size());
    if (!fate.lostReply)
        Deliver(busyUntil_, reply->bytes);
    // The copy occupies the meter as well, for the gap and a second transmission, and it is sent
    // even if the first reply was lost.
    if (fate.repeatGap) {
        busyUntil_ += *fate.repeatGap + WireTime(reply->bytes.size());
        Deliver(busyUntil_, reply->bytes);
    }
}

// Frames from elsewhere: another meter's answer to another master, or garbage.
void VirtualMeterLine::Interfere(const Fate& fate)
{
    // One to four values of 4 bytes each: two values make 3 + 8 + 2 = 13 bytes. The frame leaves
    // busyUntil_ alone, so it can arrive before, between or together with the meter's own replies.
    if (fate.foreign) {
        const int count = std::uniform_int_distribution<>(1, 4)(random_);
        std::vector<std::uint8_t> body{kForeignMeter, frame::kReadFunction, static_cast<std::uint8_t>(4 * count)};
        for (int i = 0; i < 4 * count; ++i)
            body.push_back(static_cast<std::uint8_t>(random_()));
        Deliver(now_ + *fate.foreign, WithCrc(std::move(body)));
    }
    if (fate.noise) {
        std::vector<std::uint8_t> garbage(std::uniform_int_distribution<std::size_t>(1, 8)(random_));
        for (std::uint8_t& byte : garbage)
            byte = static_cast<std::uint8_t>(random_());
        Deliver(now_ + *fate.noise, std::move(garbage));
    }
}

// Multiplies before dividing to keep the fraction: 8 bytes of 10 bits at 9600 baud take 8333
// microseconds. The speed must not be 0.
VirtualMeterLine::Clock::duration VirtualMeterLine::WireTime(std::size_t bytes) const
{
    return std::chrono::microseconds(static_cast<long long>(bytes) * 1'000'000 * settings_.BitsPerCharacter() /
                                     settings_.speed);
}

// Draws in microseconds, both ends included, so arrivals need not fall on whole milliseconds.
VirtualMeterLine::Clock::duration VirtualMeterLine::Between(std::chrono::milliseconds low,
                                                            std::chrono::milliseconds high)
{
    return std::chrono::microseconds(
        std::uniform_int_distribution<long long>(low.count() * 1000, high.count() * 1000)(random_));
}

bool VirtualMeterLine::Strikes(double rate)
{
    // A rate of 0 returns before drawing, so a fault that is switched off uses up no random
    // numbers.
    return rate > 0 && std::uniform_real_distribution<>(0.0, 1.0)(random_) < rate;
}

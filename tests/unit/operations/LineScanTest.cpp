// The scan's crediting of replies on a line whose far end a script plays:
// replies in orders and forms that no simulated meter gives, such as a late
// answer that comes after the next meter's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "operations/LineScan.h"
#include "serial/protocol/Frames.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// What the far end sends back on the nth request (1 = the first) to an address.
using Script = std::map<std::pair<int, int>, Bytes>;

// Takes the body by value, grows it by the two CRC bytes and passes PutCrc the length without
// them, so the checksum covers the body alone.
Bytes WithCrc(Bytes body)
{
    body.resize(body.size() + 2);
    frame::PutCrc(body.data(), body.size() - 2);
    return body;
}

// A Modbus reply to function 3 with four data bytes, all zero, which the scan reports as "status
// 0x00000000".
Bytes Status(std::uint8_t slave) { return WithCrc({slave, 0x03, 0x04, 0, 0, 0, 0}); }
// Function 3 with its top bit set marks an exception reply; the code 2 is what appears as
// "exception 2".
Bytes Refusal(std::uint8_t slave) { return WithCrc({slave, 0x83, 0x02}); }

// Joins two frames so that they leave in a single write, back to back.
Bytes Then(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A pseudo-terminal, its far end answering each request as the script says.
class ScriptedLine {
public:
    explicit ScriptedLine(Script script)
        : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK)), script_(std::move(script))
    {
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        // ptsname may return a static buffer, so the name is copied. The thread starts last, once
        // everything it uses is set.
        path_ = ::ptsname(master_);
        server_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
    }
    ~ScriptedLine()
    {
        server_.request_stop();
        // Joined here and not left to the member's own destructor, which would run only after the
        // descriptor is closed, while Serve could still be polling it.
        server_.join();
        ::close(master_);
    }
    // The thread holds this object's address, and the descriptor has a single owner, so copies are
    // ruled out.
    ScriptedLine(const ScriptedLine&) = delete;
    ScriptedLine& operator=(const ScriptedLine&) = delete;

    // The near end's device.
    const std::string& Path() const { return path_; }

    // The addresses asked, in order.
    std::vector<int> Requests()
    {
        // The server thread may still be adding requests, so the list is copied under the lock.
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Serve(const std::stop_token& stop)
    {
        constexpr auto kRequestSize = static_cast<std::ptrdiff_t>(frame::kReadRequestSize);
        Bytes pending;
        while (!stop.stop_requested()) {
            pollfd p{master_, POLLIN, 0};
            std::uint8_t chunk[64];
            // The wait of 10 ms bounds how long a stop request goes unnoticed. On a timeout n is 0
            // and on a failed read -1, for instance after the near end has closed; neither adds
            // bytes.
            const ssize_t n = ::poll(&p, 1, 10) == 1 ? ::read(master_, chunk, sizeof chunk) : 0;
            if (n > 0)
                pending.insert(pending.end(), chunk, chunk + n);
            // A read may deliver part of a request or several at once, so bytes gather until a
            // whole one is there. This relies on each request having the size of a read request;
            // its first byte is the address.
            while (std::ssize(pending) >= kRequestSize) {
                Answer(pending.front());
                pending.erase(pending.begin(), pending.begin() + kRequestSize);
            }
        }
    }

    void Answer(int address)
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(address);
        // The request was added just before, so the first one to an address counts as 1, matching
        // the script's keys. A request without an entry stays unanswered.
        const auto nth = std::count(requests_.begin(), requests_.end(), address);
        const auto reply = script_.find({address, static_cast<int>(nth)});
        if (reply != script_.end()) {
            EXPECT_EQ(::write(master_, reply->second.data(), reply->second.size()), std::ssize(reply->second));
        }
    }

    int master_;
    std::string path_;
    Script script_;
    std::mutex mutex_;
    std::vector<int> requests_;
    std::jthread server_;
};

struct ScriptCase {
    const char* name;
    Script script;
    std::vector<std::string> reports;  // address and answer, in the order reported
    std::vector<int> requests;
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class LineScanCredit : public testing::TestWithParam<ScriptCase> {};

// Meters are asked at 5, 6 and 7 in turn.
TEST_P(LineScanCredit, GoesOnlyToAnAddressThatOwesAnAnswer)
{
    // Built first, because the port opened below is the device this object creates.
    ScriptedLine far(GetParam().script);
    comm line;
    ASSERT_TRUE(line.OpenPort({far.Path()}, false));  // 9600 bit/s, 8N2
    std::vector<std::string> reports;
    LineScan scan(line, std::chrono::milliseconds(100),
                  [&reports](std::uint8_t address, const LineScan::Answer& answer) {
                      reports.push_back(std::to_string(address) + " " + answer.text);
                  });
    for (std::uint8_t address = 5; address <= 7; ++address)
        scan.Probe(address);
    line.ClosePort();
    EXPECT_EQ(reports, GetParam().reports);
    EXPECT_EQ(far.Requests(), GetParam().requests);
}

// Address 5 stays silent unless scripted and is asked once. Address 6 is asked again when bytes
// came but none were its answer, as with noise, a second answer from 5 or one naming 7, which owes
// nothing yet. If 6 answers in the same burst as 5, both are reported in the order they came, 5
// marked late, and 6 is not repeated.
INSTANTIATE_TEST_SUITE_P(
    Orders, LineScanCredit,
    testing::Values(ScriptCase{"LateAnswerAfterTheNextMetersOwn",
                               {{{6, 1}, Then(Status(6), Status(5))}},
                               {"6 status 0x00000000", "5 status 0x00000000 (late)"},
                               {5, 6, 7}},
                    ScriptCase{"LateRefusalBeforeTheNextMetersOwn",
                               {{{6, 1}, Then(Refusal(5), Status(6))}},
                               {"5 exception 2 (late)", "6 status 0x00000000"},
                               {5, 6, 7}},
                    ScriptCase{"NoiseIsNeverShownForASilentAddress", {{{6, 1}, {0xFF, 0x00, 0x55}}}, {}, {5, 6, 6, 7}},
                    ScriptCase{"SecondAnswerFromAnAddressThatAnswered",
                               {{{5, 1}, Status(5)}, {{6, 1}, Status(5)}},
                               {"5 status 0x00000000"},
                               {5, 6, 6, 7}},
                    ScriptCase{"AnswerNamingAnAddressNotYetAsked", {{{6, 1}, Status(7)}}, {}, {5, 6, 6, 7}}),
    [](const testing::TestParamInfo<ScriptCase>& test) { return std::string(test.param.name); });

}  // namespace

#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PrivateWorkingDirectory.h"
#include "SimulatorProcess.h"
#include "TransferStatusWord.h"
#include "document/Cglt30_loaderDoc.h"

// A document wired to a fresh simulator's line, in a private working
// directory. Its waits are recorded instead of slept, and its clock stands
// still at a fixed local time unless a test moves it.
//
// With VMR24_SIM_TRANSPORT=tcp in the environment the simulator sits behind a
// TCP gateway and the line is its tcp: address: CTest runs the read, write and log
// tests that way once more.
class DocumentOnSimulator : public testing::Test {
protected:
    void Start(const std::vector<std::string>& simulatorArguments = {}, const std::string& deviceName = "VMR24")
    {
        sim_.emplace(simulatorArguments, transport_);
        doc_ = std::make_unique<Cglt30_loaderDoc>(
            deviceName, "1", DocumentClock{[this](int ms) { waits_.push_back(ms); }, [this] { return now_; }});
        doc_->Link().UsePort(sim_->Port());
    }

    // Opens the port as the workers do; the document keeps it open until Close.
    void Open() { ASSERT_EQ(doc_->Link().Connect(false), 0); }
    void Close() { doc_->Link().Connect(true); }

    std::vector<RecordedRequest> Requests() const { return sim_->Requests(); }
    std::vector<RecordedRequest> OperationRequests() const { return sim_->OperationRequests(); }

    static SimulatorProcess::Transport TransportUnderTest()
    {
        const char* chosen = std::getenv("VMR24_SIM_TRANSPORT");
        return chosen && std::string(chosen) == "tcp" ? SimulatorProcess::Transport::Tcp
                                                      : SimulatorProcess::Transport::PseudoTerminal;
    }

    static RecordedRequest ReadOf(std::uint16_t reg, std::int32_t count = 1) { return {1, 3, reg, count, true}; }
    static RecordedRequest WriteOf(std::uint16_t reg, std::int32_t value) { return {1, 6, reg, value, true}; }

    static std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
    {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        t.tm_isdst = -1;
        return std::mktime(&t);
    }

    SimulatorProcess::Transport transport_ = TransportUnderTest();
    PrivateWorkingDirectory workingDirectory_;
    std::optional<SimulatorProcess> sim_;
    std::unique_ptr<Cglt30_loaderDoc> doc_;
    std::vector<int> waits_;
    std::time_t now_ = LocalTime(2011, 3, 11, 14, 46, 5);
};

inline std::ostream& operator<<(std::ostream& os, const RecordedRequest& r)
{
    return os << (r.function == 3 ? "read " : "write ") << std::hex << "0x" << r.reg << std::dec << " " << r.value
              << (r.answered ? "" : " unanswered");
}

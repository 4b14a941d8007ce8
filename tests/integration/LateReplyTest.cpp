// Replies that come after their time-out, from a slow meter or one whose answer
// times straddle the time-out, and replies sent twice: an operation either
// brings every value right or fails. A late or repeated reply must never land
// in another register, and a late echo must never turn the meter's refusal
// into success. The meter answers in the order it was asked, as one device does.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ReadWholeFile.h"
#include "DocumentOnSimulator.h"
#include "document/ParameterList.h"
#include "operations/Workers.h"

namespace {

enum class Operation { Read, Write, Logs };

struct LateCase {
    const char* name;
    Operation operation;
    std::vector<std::string> lateness;       // simulator options that make replies late
    std::optional<TransferStatus> expected;  // nothing: success with every value right, or any failure
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

std::string Parameters(Cglt30_loaderDoc& doc)
{
    std::string text;
    for (const Parameter& p : ParameterList::All())
        text += p.name + "=" + std::to_string(p.value(doc)) + "\n";
    return text;
}

// The lines of `text` that `reference` does not have at the same place.
std::string LinesNotIn(const std::string& text, const std::string& reference)
{
    std::istringstream a(text), b(reference);
    std::string differing, lineA, lineB;
    while (std::getline(a, lineA)) {
        if (!std::getline(b, lineB) || lineA != lineB)
            differing += lineA + "\n";
    }
    return differing;
}

// Gives every written parameter a value of its own, so that a shifted one shows.
void FillDistinct(Cglt30_loaderDoc& doc)
{
    int i = 0;
    for (const Parameter& p : ParameterList::All()) {
        ++i;
        const bool packedHalf = p.name.rfind("doLatching", 0) == 0 || p.name.rfind("doOutputType", 0) == 0;
        if (p.name != "commAddress" && p.name != "co2Coefficient")
            p.value(doc) = packedHalf ? i : 100 + i;
    }
    doc.currentRange = 0;
}

class LateReplies : public DocumentOnSimulator, public testing::WithParamInterface<LateCase> {
protected:
    // Runs the case's operation on a fresh meter; its status and what it left behind.
    std::pair<TransferStatus, std::string> Run(const std::vector<std::string>& simulatorArguments,
                                               const std::string& logFolder)
    {
        // Neighbours differ (wiring 1, limiter 37, voltage range 2, current range
        // 1), so that a shifted value shows.
        std::vector<std::string> arguments{"--log-records", "40", "--set", "0x0112=37", "--set", "0x0113=2",
                                           "--set", "0x0114=1"};
        arguments.insert(arguments.end(), simulatorArguments.begin(), simulatorArguments.end());
        Start(arguments);
        switch (GetParam().operation) {
        case Operation::Read: {
            const TransferStatus status = ReadWorker(*doc_);
            return {status, Parameters(*doc_)};
        }
        case Operation::Write: {
            FillDistinct(*doc_);
            const TransferStatus status = WriteWorker(*doc_);
            return {status, status ? "" : ReadBack()};
        }
        case Operation::Logs: {
            doc_->m_logFolder = logFolder;
            const TransferStatus status = LogWorker(*doc_);
            return {status, status ? "" : ReadWholeFile(doc_->m_logFilePath)};
        }
        }
        return {};
    }

    // What the meter holds now; the counted faults of a case are spent by then.
    std::string ReadBack()
    {
        Cglt30_loaderDoc copy("copy", "1", DocumentClock{[](int) {}, [] { return std::time_t{}; }});
        copy.Link().UsePort(sim_->Port());
        EXPECT_EQ(ReadWorker(copy), 0u);
        return Parameters(copy);
    }
};

TEST_P(LateReplies, NeverGiveAWrongValueOrAFalseSuccess)
{
    const LateCase& c = GetParam();
    const auto [expectedStatus, expectedOutcome] = Run({}, "reference");
    ASSERT_EQ(expectedStatus, 0u) << "the same operation on a prompt meter";
    // Wire time at 9600 bit/s: a reply takes as long to arrive as on a real line,
    // so the loader is already waiting for its next answer when a late one comes in.
    std::vector<std::string> lateMeter{"--wire-time"};
    lateMeter.insert(lateMeter.end(), c.lateness.begin(), c.lateness.end());
    const auto [status, outcome] = Run(lateMeter, "late");
    if (c.expected) {
        EXPECT_EQ(status, *c.expected) << std::hex << status;
    }
    if (status == transfer::kSuccess) {
        EXPECT_EQ(LinesNotIn(outcome, expectedOutcome), "");
    }
}

// The meter keeps answering late replies while the loader has moved on, as a real one would.
INSTANTIATE_TEST_SUITE_P(
    Operations, LateReplies,
    testing::Values(
        LateCase{"ReadWithOneLateRegister", Operation::Read, {"--fault", "0x0114:delay=250:1"}, transfer::kSuccess},
        LateCase{"ReadWithOneReplyLaterThanTheGuard",
                 Operation::Read,
                 {"--fault", "0x0114:delay=450:1"},
                 transfer::kSuccess},
        LateCase{"ReadWithFivePercentLate",
                 Operation::Read,
                 {"--fault-rate", "0.05:delay=320", "--seed", "7"},
                 transfer::kSuccess},
        LateCase{"WriteWithOneLateEcho", Operation::Write, {"--fault", "0x0701:delay=250:1"}, transfer::kSuccess},
        LateCase{"WriteWithLateEchoThenRefusal",
                 Operation::Write,
                 {"--fault", "0x0999:delay=250:1", "--fault", "0x0580:exception=4"},
                 transfer::Exception(4, 0x0580)},
        LateCase{"ReadWithOneRegisterAlwaysLate",
                 Operation::Read,
                 {"--fault", "0x0113:delay=550"},
                 transfer::kSuccess},
        LateCase{"ReadWithATimeSignalRegisterAlwaysLate",
                 Operation::Read,
                 {"--fault", "0x0805:delay=550"},
                 transfer::kSuccess},
        LateCase{"ReadWithOneRegisterLateByUpToTwoSeconds",
                 Operation::Read,
                 {"--fault", "0x0114:delay=500-2000"},
                 transfer::kSuccess},
        LateCase{"ReadWithTenPercentLateByHalfASecond",
                 Operation::Read,
                 {"--fault-rate", "0.1:delay=500-650", "--seed", "3"},
                 transfer::kSuccess},
        LateCase{"ReadWithRepliesSentTwice",
                 Operation::Read,
                 {"--fault-rate", "0.03:dup=1-400", "--seed", "11"},
                 transfer::kSuccess},
        LateCase{"ReadWithRepliesSentTwiceSoonAfter",
                 Operation::Read,
                 {"--fault-rate", "0.05:dup=1-30", "--seed", "12"},
                 transfer::kSuccess},
        LateCase{"WriteWithEchoesSentTwice",
                 Operation::Write,
                 {"--fault-rate", "0.03:dup=1-400", "--seed", "13"},
                 transfer::kSuccess},
        // Faults that met in one step and once saved a shifted value with success.
        LateCase{"ReadWithALateReplyAndARepeatedOneInOneStep",
                 Operation::Read,
                 {"--fault", "0x0611:delay=250:1", "--fault", "0x0113:dup=20:1"},
                 transfer::kSuccess},
        LateCase{"ReadWithARepeatedReplyThenALostRequest",
                 Operation::Read,
                 {"--fault", "0x0111:dup=30:1", "--fault", "0x0112:silent:1"},
                 transfer::kSuccess},
        // An adapter that hands back what it sends, with the meter behind it late or repeating itself.
        LateCase{"ReadOnAnEchoingLineWithOneRegisterLateByUpToTwoSeconds",
                 Operation::Read,
                 {"--echo", "--fault", "0x0114:delay=500-2000"},
                 transfer::kSuccess},
        LateCase{"ReadOnAnEchoingLineWithRepliesSentTwice",
                 Operation::Read,
                 {"--echo", "--fault-rate", "0.03:dup=1-400", "--seed", "11"},
                 transfer::kSuccess},
        LateCase{"WriteOnAnEchoingLineWithLateEchoThenRefusal",
                 Operation::Write,
                 {"--echo", "--fault", "0x0999:delay=250:1", "--fault", "0x0580:exception=4"},
                 transfer::Exception(4, 0x0580)},
        LateCase{"WriteOnAnEchoingLineWithEchoesSentTwice",
                 Operation::Write,
                 {"--echo", "--fault-rate", "0.03:dup=1-400", "--seed", "13"},
                 transfer::kSuccess},
        LateCase{"LogsWithLateHeader", Operation::Logs, {"--fault", "0x0901:delay=250:1"}, transfer::kSuccess},
        LateCase{"LogsWithRepliesSentTwice",
                 Operation::Logs,
                 {"--fault-rate", "0.03:dup=1-400", "--seed", "14"},
                 transfer::kSuccess},
        LateCase{"LogsWithTenPercentLate",
                 Operation::Logs,
                 {"--fault-rate", "0.1:delay=500-650", "--seed", "15"},
                 transfer::kSuccess},
        LateCase{"LogsFromAMeterWithJitterAroundTheTimeOut",
                 Operation::Logs,
                 {"--fault-rate", "1:delay=100-260", "--seed", "3"},
                 std::nullopt}),
    [](const testing::TestParamInfo<LateCase>& test) { return std::string(test.param.name); });

}  // namespace

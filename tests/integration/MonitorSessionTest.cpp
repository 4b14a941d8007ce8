// Monitor processing against the simulator: the exchanges of the ticks, the
// texts they give and the monitor file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "CaseName.h"
#include "SimulatorProcess.h"
#include "TemporaryFolder.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/ShiftJis.h"
#include "monitor/MonitorCsvFile.h"
#include "monitor/MonitorSession.h"

namespace {

// Runs a monitor session against a simulated meter line and checks the requests the simulator
// recorded, the texts of the readings and the CSV file. A test adds documents first and then calls
// StartMonitoring, which turns them into meters, starts the simulator and opens the session on its
// port. From there each tick polls one meter and applies the result, so a round over three meters
// takes three ticks. The session takes its local time from a fixed value in the fixture, which
// makes file names and rows predictable.
constexpr std::uint8_t kReadFunction = 3;
constexpr std::uint8_t kWriteFunction = 6;

}  // namespace

// GoogleTest finds this printer by argument-dependent lookup, so it stands outside the unnamed
// namespace. The int cast keeps the slave address from being printed as a character, and the
// switch back to std::dec keeps the value decimal after the hexadecimal register.
static void PrintTo(const RecordedRequest& r, std::ostream* os)
{
    *os << "slave " << int{r.slave} << (r.function == kReadFunction ? " read " : " write ") << std::hex << "0x" << r.reg
        << std::dec << " " << r.value << (r.answered ? "" : " unanswered");
}

namespace {

RecordedRequest Read(std::uint8_t slave, std::uint16_t reg, std::int32_t count, bool answered = true)
{
    // For a read, the record's value field holds the number of registers asked for.
    return {slave, kReadFunction, reg, count, answered};
}

// The live registers pinned to the values of a known reading: 12.34 kW,
// -1.20 kvar, current S under range, voltage T over range, 1234.5 kWh.
std::vector<std::string> KnownReading()
{
    std::vector<std::string> arguments;
    // The texts follow from raw number and decimal count: 1234 with two decimals is 12.34, 10500
    // with three is 10.500. The energy's count comes from 0x010B, so 12345 with 1 there gives
    // 1234.5. The smallest and largest 32-bit integers mark under and over range.
    for (const char* preset :
         {"0x0100=1234", "0x0101=-120", "0x0102=10500", "0x0103=0x80000000", "0x0104=10600", "0x0105=2001",
          "0x0106=2003", "0x0107=0x7FFFFFFF", "0x0108=98", "0x0109=500", "0x010A=12345", "0x010B=1"}) {
        arguments.insert(arguments.end(), {"--set", preset});
    }
    return arguments;
}

std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more)
{
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

class MonitorOnSimulator : public testing::Test {
protected:
    MonitorOnSimulator()
    {
        // std::tm counts years from 1900 and months from 0, so 124, 2 and 5 mean 2024-03-05, the
        // folder name expected below.
        now_.tm_year = 124;
        now_.tm_mon = 2;
        now_.tm_mday = 5;
        now_.tm_hour = 14;
        now_.tm_min = 8;
        now_.tm_sec = 1;
    }

    // The returned reference lets a test adjust the document, which counts only if done before
    // StartMonitoring reads it. The documents are held by pointer, so references stay valid when
    // more are added.
    Cglt30_loaderDoc& AddDocument(const std::string& name, const std::string& address)
    {
        owned_.push_back(std::make_unique<Cglt30_loaderDoc>(name, address));
        documents_.push_back(owned_.back().get());
        return *owned_.back();
    }

    // Starts the simulator, then monitoring of the documents' meters added so far.
    void StartMonitoring(const std::vector<std::string>& simulator, bool save = false)
    {
        sim_.emplace(simulator);
        options_.save = save;
        options_.folder = folder_.Path().string();
        ASSERT_TRUE(session_.Start(Meters(), options_, sim_->Port()));
        // Drops whatever the start itself sent, so the expected lists begin with what the test
        // does next.
        sim_->ClearRequests();
    }

    // The meters as their documents describe them.
    const std::vector<MonitoredMeter>& Meters()
    {
        // Rebuilt at each call, so changes to the documents are picked up, but references to
        // earlier elements no longer hold. StartMonitoring leaves the list filled, which is why a
        // test can use meters_[0] afterwards.
        meters_.clear();
        for (const Cglt30_loaderDoc* document : documents_)
            meters_.push_back(MonitoredMeter::Of(*document));
        return meters_;
    }

    std::vector<MeterReading> Tick() { return session_.Apply(session_.Poll()); }

    static std::string ReadCsv(const std::string& path)
    {
        // Binary mode keeps the \r\n line ends as they were written. The text is then converted to
        // UTF-8 to compare with the literals here, and bytes that cannot be converted give a text
        // that matches no expected file.
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return Cp932ToUtf8(bytes.str()).value_or("not CP932");
    }

    TemporaryFolder folder_;
    std::tm now_{};
    MonitorOptions options_;
    std::vector<std::unique_ptr<Cglt30_loaderDoc>> owned_;
    std::vector<Cglt30_loaderDoc*> documents_;
    std::vector<MonitoredMeter> meters_;
    std::optional<SimulatorProcess> sim_;  // outlives the session, which holds its line
    // Everything but the clock is real. The lambda returns now_ as it stands whenever the session
    // asks, so the time set in the constructor body counts although the session is built before
    // that body runs.
    MonitorSession session_{[this] {
        MonitorEnvironment environment = MonitorEnvironment::Real();
        environment.localTime = [this] { return now_; };
        return environment;
    }()};
};

TEST_F(MonitorOnSimulator, ReadsAMeterIntoItsReadingAndFile)
{
    AddDocument("VMR24", "1");
    StartMonitoring(KnownReading(), true);
    const std::string path = session_.FilePath(meters_[0]);
    // Goes to slave 0, the Modbus broadcast address, which no slave answers. That is why the
    // expected record is marked unanswered.
    session_.SendStartWrite();
    const std::vector<MeterReading> first = Tick();
    Tick();
    session_.Stop();

    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].ok);
    EXPECT_EQ(first[0].saving, MeterReading::Saving::Saving);
    EXPECT_EQ(first[0].caption, "積算電力 ( kWh )");
    EXPECT_EQ(first[0].timeLabel, "14:08:01");
    EXPECT_EQ(first[0].texts.current[1], "LLLL");
    EXPECT_EQ(first[0].texts.voltage[2], "HHHH");
    // The first tick reads the live values, the energy and then 0x1999; the second tick leaves
    // 0x1999 out because the decimal counts are known by then.
    EXPECT_EQ(sim_->Requests(),
              (std::vector<RecordedRequest>{{0, kWriteFunction, 0x0999, 0, false},
                                            Read(1, 0x0100, 10),
                                            Read(1, 0x010A, 2),
                                            Read(1, 0x1999, 1),
                                            Read(1, 0x0100, 10),
                                            Read(1, 0x010A, 2)}));
    EXPECT_EQ(path, (folder_.Path() / "2024-03-05" / "VMR24_14-08-01.csv").string());
    // The file keeps the range markers as raw numbers where the reading's texts say LLLL and HHHH.
    // The last value is the energy times 0.378: 1234.5 gives 466.641. Both ticks give the same
    // row, as clock and registers stand still.
    const std::string row = "2024/03/05 14:08:01,1234.5,0,12.34,-1.20,10.500,-2147483648,10.600,200.1,200.3,"
                            "2147483647,0.98,50.0,466.641,\r\n";
    EXPECT_EQ(ReadCsv(path), std::string(MonitorCsvFile::TitleLine()) + "\r\n" + row + row);
    EXPECT_TRUE(session_.FilesComplete());
}

TEST_F(MonitorOnSimulator, TheDecimalCountsAreReadAtTheFirstGoodReading)
{
    AddDocument("VMR24", "1");
    StartMonitoring({"--fault", "0x0100:exception=4:5"});

    EXPECT_FALSE(Tick().at(0).ok);
    EXPECT_TRUE(Tick().at(0).ok);
    // The five exceptions use up the first tick's attempts, so it ends without asking for energy
    // or decimal counts. The second tick then makes all three reads.
    std::vector<RecordedRequest> expected(5, Read(1, 0x0100, 10));
    expected.insert(expected.end(), {Read(1, 0x0100, 10), Read(1, 0x010A, 2), Read(1, 0x1999, 1)});
    EXPECT_EQ(sim_->Requests(), expected);
}

TEST_F(MonitorOnSimulator, AMeterWithoutDecimalCountsUsesTheDocuments)
{
    Cglt30_loaderDoc& document = AddDocument("VMR24", "1");
    document.decimalPoint = 1;
    document.currentScaleHigh = 60000;  // 6000 A on 100 V: powers with 1 decimal
    StartMonitoring(With(KnownReading(), {"--fault", "0x1999:exception=2"}));

    const MeterReading first = Tick().at(0);
    Tick();
    EXPECT_EQ(first.texts.current[0], "1050.0");
    EXPECT_EQ(first.texts.activePower, "123.4");
    std::vector<RecordedRequest> expected{Read(1, 0x0100, 10), Read(1, 0x010A, 2)};
    // The refused 0x1999 is tried five times within the first tick and not again in the second.
    // The document's counts apply instead, so 10500 with one decimal reads 1050.0.
    expected.insert(expected.end(), 5, Read(1, 0x1999, 1));
    expected.insert(expected.end(), {Read(1, 0x0100, 10), Read(1, 0x010A, 2)});
    EXPECT_EQ(sim_->Requests(), expected);
}

TEST_F(MonitorOnSimulator, ASilentMeterGivesAFailedReadingAndTheOthersGoOn)
{
    AddDocument("A", "1");
    AddDocument("B", "2");
    AddDocument("C", "3");
    // Only slaves 1 and 3 exist, which makes meter 2 the silent one. In 0x10002 the low half gives
    // two decimals, turning 123456 into 1234.56, and the high half gives unit 1, shown as MWh.
    StartMonitoring({"--address", "1", "--address", "3", "--set", "3@0x010A=123456", "--set", "3@0x010B=0x10002"});

    const MeterReading first = Tick().at(0);
    const MeterReading second = Tick().at(0);
    const MeterReading third = Tick().at(0);
    EXPECT_TRUE(session_.CycleEnded());
    EXPECT_TRUE(first.ok);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.texts.energy, "ERROR");
    EXPECT_EQ(second.caption, "");
    EXPECT_TRUE(third.ok);
    EXPECT_EQ(third.texts.energy, "1234.56");
    EXPECT_EQ(third.caption, "積算電力 ( MWh )");
    EXPECT_EQ(third.unit, 1u);

    std::vector<RecordedRequest> expected{Read(1, 0x0100, 10), Read(1, 0x010A, 2), Read(1, 0x1999, 1)};
    // The silent meter's further attempts ask for a reply that nothing else can be taken for.
    expected.push_back(Read(2, 0x0100, 10, false));
    // Each meter is asked its own decimal counts at its first good reading.
    expected.insert(expected.end(), {Read(3, 0x0100, 10), Read(3, 0x010A, 2), Read(3, 0x1999, 1)});
    EXPECT_EQ(sim_->OperationRequests(), expected);
    // OperationRequests holds 7 entries here and Requests 12; the difference is the five further
    // attempts at the silent meter.
    EXPECT_EQ(sim_->Requests().size(), expected.size() + 5);
}

// Two meters answering in the order they were asked, late or twice: every
// reading is the meter's own, never another meter's or the tail of an earlier
// exchange; a reading may fail instead.
class MonitorFaults : public MonitorOnSimulator, public testing::WithParamInterface<const char*> {};

TEST_P(MonitorFaults, EveryGoodReadingIsTheMetersOwn)
{
    AddDocument("A", "1");
    AddDocument("B", "2");
    std::vector<std::string> meters{"--wire-time", "--address", "1", "--address", "2", "--fault-rate", GetParam(),
                                    "--seed", "4"};
    std::array<std::array<std::int32_t, 12>, 2> held{};
    for (std::size_t m = 0; m < 2; ++m) {
        for (std::size_t i = 0; i < 12; ++i) {
            // No two registers hold the same number: meter 1 has 1000 to 1011 and meter 2 has 2000
            // to 2011. A reply from the other meter or from another register therefore shows up as
            // a mismatch.
            held[m][i] = static_cast<std::int32_t>(1000 * (m + 1) + i);
            char preset[32];
            std::snprintf(preset, sizeof preset, "%zu@0x%04zX=%d", m + 1, 0x0100 + i, held[m][i]);
            meters.insert(meters.end(), {"--set", preset});
        }
    }
    StartMonitoring(meters);
    int good = 0;
    for (int tick = 0; tick < 24; ++tick) {
        // Tick is split here because the check needs the poll's address and raw numbers. Apply
        // runs for failed polls too, as it does in Tick.
        const MeterPoll poll = session_.Poll();
        session_.Apply(poll);
        if (!poll.ok)
            continue;
        ++good;
        EXPECT_EQ(poll.raw, held[poll.address - 1u]) << "meter " << int{poll.address} << ", tick " << tick;
    }
    // Without this bound, a session that failed every poll would pass, since failed polls are
    // skipped above.
    EXPECT_GT(good, 12);
}

// GoogleTest allows only letters, digits and underscores in a test name, so the fault texts with
// their colons and dots have to be spelled out.
INSTANTIATE_TEST_SUITE_P(Lines, MonitorFaults, testing::Values("0.1:delay=500-650", "0.05:dup=1-400"),
                         [](const testing::TestParamInfo<const char*>& row) { return SpelledName(row.param); });

}  // namespace

// A port that opens but cannot take the framing asked for: nothing runs, and the
// line is free for the next user.
TEST_F(MonitorOnSimulator, AStartThatFailsLeavesTheLineFree)
{
    AddDocument("VMR24", "1");
    // StartMonitoring asserts that the session starts, so this test brings the simulator up by
    // itself.
    sim_.emplace(std::vector<std::string>{});
    EXPECT_FALSE(session_.Start(Meters(), options_, sim_->Port({.speed = 4800})));
    EXPECT_FALSE(session_.IsRunning());
    comm next;
    EXPECT_TRUE(next.OpenPort(sim_->Port(), false));
}

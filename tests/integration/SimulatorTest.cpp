// The real comm against vmr24-sim over a pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CaseName.h"
#include "PrivateWorkingDirectory.h"
#include "SimulatorProcess.h"
#include "TransferStatusWord.h"
#include "serial/protocol/Frames.h"
#include "serial/transport/TcpConnect.h"
#include "serial/exchange/comm.h"

namespace {

// Checks the simulator's register rules together with comm's handling of replies, by comparing the
// status word and values comm returns with the requests the simulator recorded. Start launches the
// simulator with a test's options and opens its line; Read, Write and ReadValue then do one
// exchange each, and TearDown closes the port. In the expected status words zero is success, an
// exception code stands above the register number, and 0xFFFF or all ones marks an exchange
// without a usable answer. RawLine goes past comm to send damaged bytes, and the last tests build
// their own SimulatorProcess.
constexpr std::uint8_t kSlave = 1;

class SimulatorTest : public testing::Test {
protected:
    // Starts the simulator and opens its line (8 data bits, no parity, one stop bit).
    void Start(const std::vector<std::string>& arguments = {}, int speed = 115200)
    {
        // emplace ends a simulator left from an earlier call before it starts the new one. The
        // line is kept in line_ so that a test can try to open the same port again later.
        sim_.emplace(arguments);
        line_ = sim_->Port({.speed = speed, .stopBits = 1});
        ASSERT_TRUE(port_.OpenPort(line_, true));
    }

    // Also runs after tests that closed the port themselves or never opened it, so ClosePort has
    // to accept a port that is not open.
    void TearDown() override { port_.ClosePort(); }

    // Asks for one register: the 0 is the number of registers after the first. The status goes
    // back unchecked, for tests that expect a failure.
    TransferStatus Read(std::uint16_t reg, std::int32_t& value, std::uint8_t slave = kSlave)
    {
        return port_.ReadRegisters(slave, reg, &value, 0);
    }

    std::int32_t ReadValue(std::uint16_t reg, std::uint8_t slave = kSlave)
    {
        // An unlikely start value, so that a read which stores nothing is not taken for a register
        // holding 0.
        std::int32_t value = 0x7A7A7A7A;
        EXPECT_EQ(Read(reg, value, slave), 0u) << "register " << std::hex << reg;
        return value;
    }

    TransferStatus Write(std::uint16_t reg, std::int32_t value, std::uint8_t slave = kSlave)
    {
        return port_.WriteRegister(slave, reg, value);
    }

    // Declared first and so destroyed last: the port and the simulator are gone before the
    // directory object is.
    PrivateWorkingDirectory workingDirectory_;
    // Optional because each test picks its options in Start, and some end or replace the simulator
    // midway.
    std::optional<SimulatorProcess> sim_;
    LinePort line_;
    comm port_;
};

TEST_F(SimulatorTest, SettingsAnswerWithTheirDefaults)
{
    Start();
    struct Default {
        std::uint16_t reg;
        std::int32_t value;
    };
    const Default defaults[] = {{0x0111, 1},    {0x0112, 1},    {0x0113, 0},    {0x0114, 0},    {0x0115, 3},
                                {0x0116, 0},    {0x0117, 5000}, {0x0118, -15},  {0x011A, -15},  {0x0611, 0},
                                {0x0700, 8},    {0x0500, 0},    {0x0505, 0},    {0x0582, 0},    {0x0640, 0},
                                {0x0643, 2011}, {0x0644, 257},  {0x0646, 2011}, {0x064A, 2000}, {0x0110, 0}};
    for (const Default& d : defaults)
        EXPECT_EQ(ReadValue(d.reg), d.value) << "register " << std::hex << d.reg;
}

// A setting is written at one address and read back at another: 0x0701 shows at 0x0111, 0x0709 at
// 0x0117 and 0x070C at 0x011A. The distance is not constant (0x5F0 for the first pair, 0x5F2 for
// the other two), so an address cannot be derived by a fixed offset.
TEST_F(SimulatorTest, ReadBackAreaMirrorsTheSettingArea)
{
    Start();
    ASSERT_EQ(Write(0x0701, 4), 0u);
    ASSERT_EQ(Write(0x0709, 12345), 0u);
    ASSERT_EQ(Write(0x070C, -7), 0u);
    EXPECT_EQ(ReadValue(0x0111), 4);
    EXPECT_EQ(ReadValue(0x0117), 12345);
    EXPECT_EQ(ReadValue(0x011A), -7);
}

// A fixed range brings its own scaling; the 5 A range's may then be written.
TEST_F(SimulatorTest, ACurrentRangeSetsItsScaling)
{
    Start();
    ASSERT_EQ(Write(0x0706, 2), 0u);  // 100 A
    EXPECT_EQ(ReadValue(0x0115), 1);
    EXPECT_EQ(ReadValue(0x0117), 1000);
    ASSERT_EQ(Write(0x0706, 0), 0u);  // 5 A
    EXPECT_EQ(ReadValue(0x0117), 5000);
    ASSERT_EQ(Write(0x0709, 4545), 0u);
    EXPECT_EQ(ReadValue(0x0115), 3);
    EXPECT_EQ(ReadValue(0x0117), 4545);
}

TEST_F(SimulatorTest, DoDiLoggingAndLiveAreasAnswer)
{
    Start();
    std::array<std::int32_t, 12> live{};
    // 11 registers after the first make twelve, 0x0100 to 0x010B, which fill the array exactly.
    ASSERT_EQ(port_.ReadRegisters(kSlave, 0x0100, live.data(), 11), 0u);
    EXPECT_GT(live[0], 1000);              // active power, 2 decimals
    // The live values move between reads, so these checks allow a band; SiteMonitorTest.cpp
    // presets them instead where it needs exact rows.
    EXPECT_NEAR(live[2], 10500, 1000);     // current R, 3 decimals
    EXPECT_NEAR(live[5], 2001, 10);        // voltage R, 1 decimal
    EXPECT_NEAR(live[9], 500, 2);          // frequency
    EXPECT_GE(live[10], 12345);            // energy never runs backwards
    EXPECT_EQ(live[11], 1);                // 1 decimal, kWh
    EXPECT_EQ(ReadValue(0x1999), 0x0203);  // powers 2, currents 3 decimals
    // Reads fifteen registers, five in each block: 0x0500, 0x0501, 0x0503, 0x0504, 0x0505 and the
    // same offsets from 0x0508 and 0x0510. Offset 2 is left out.
    for (int base : {0x0500, 0x0508, 0x0510})
        for (int offset : {0, 1, 3, 4, 5})
            EXPECT_EQ(ReadValue(static_cast<std::uint16_t>(base + offset)), 0);
    std::array<std::int32_t, 11> logging{};
    ASSERT_EQ(port_.ReadRegisters(kSlave, 0x0640, logging.data(), 10), 0u);
    EXPECT_EQ(logging, (std::array<std::int32_t, 11>{0, 0, 0, 2011, 257, 0, 2011, 257, 0, 0, 2000}));
}

TEST_F(SimulatorTest, WritesAreKeptAndPackedDoRegistersRoundTrip)
{
    Start();
    // Both 16-bit halves are non-zero, so a register that kept only the lower half would read back
    // as 1.
    ASSERT_EQ(Write(0x0505, 0x00010001), 0u);
    ASSERT_EQ(Write(0x0581, 3), 0u);
    ASSERT_EQ(Write(0x0649, 7), 0u);
    EXPECT_EQ(ReadValue(0x0505), 0x00010001);
    EXPECT_EQ(ReadValue(0x0581), 3);
    EXPECT_EQ(ReadValue(0x0649), 7);
}

TEST_F(SimulatorTest, PresetsAndStatusOptions)
{
    // A preset with "1@" in front is for the meter at address 1. 0x80000000 is the lowest 32-bit
    // value and has to survive the signed conversion; --logging shows as the bit of value 8 in
    // 0x0110.
    Start({"--set", "0x0111=3", "--set", "0x0102=0x80000000", "--set", "1@0x0611=1", "--logging"});
    EXPECT_EQ(ReadValue(0x0111), 3);
    EXPECT_EQ(ReadValue(0x0102), static_cast<std::int32_t>(0x80000000));
    EXPECT_EQ(ReadValue(0x0611), 1);
    EXPECT_EQ(ReadValue(0x0110) & 8, 8);
}

// One request the simulator must refuse. value is used by the write cases alone; for a read it
// stays 0.
struct RefusalCase {
    const char* what;
    bool write;
    std::uint16_t reg;
    std::int32_t value;
    std::uint32_t expected;  // the word of the result
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

class Refusal : public SimulatorTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, AnswersWithException)
{
    const RefusalCase& c = GetParam();
    Start();
    std::int32_t value = 0;
    EXPECT_EQ(c.write ? Write(c.reg, c.value) : Read(c.reg, value), c.expected) << c.what;
}

// Code 2 answers a register that does not exist or does not allow the access, code 3 a value out
// of range. Writing 2 to 0x0999 therefore gives 0x00030999, while writing to the read-only 0x0111
// gives 0x00020111.
INSTANTIATE_TEST_SUITE_P(Registers, Refusal,
                         testing::Values(RefusalCase{"read of a write-only register", false, 0x0701, 0, 0x00020701},
                                         RefusalCase{"write of a read-only register", true, 0x0111, 1, 0x00020111},
                                         RefusalCase{"unknown register", false, 0x0600, 0, 0x00020600},
                                         RefusalCase{"write of a gap in the setting area", true, 0x0703, 1, 0x00020703},
                                         RefusalCase{"setting mode 2", true, 0x0999, 2, 0x00030999},
                                         RefusalCase{"time signal 4", true, 0x0800, 4, 0x00030800},
                                         RefusalCase{"sub-signal 0", true, 0x0801, 0, 0x00030801},
                                         RefusalCase{"sub-signal 17", true, 0x0801, 17, 0x00030801},
                                         RefusalCase{"record 11 of 10", true, 0x0903, 11, 0x00030903}),
                         [](const testing::TestParamInfo<RefusalCase>& test) { return CaseName(test.param.what); });

TEST_F(SimulatorTest, ReadOfFourteenRegistersIsRefused)
{
    Start();
    std::array<std::int32_t, 14> values{};
    // 13 after the first is fourteen registers, where twelve are answered in the tests above. The
    // refusal has code 3 and names the first register of the run.
    EXPECT_EQ(port_.ReadRegisters(kSlave, 0x0100, values.data(), 13), 0x00030100u);
}

// 0x0800 selects a time signal and 0x0801 a sub-signal, and the registers behind them show
// whatever is selected. The 3 written to 0x0803 under 1/5 must vanish under 1/6 and return under
// 1/5. 0x0802 belongs to the time signal as a whole, so it needs no sub-signal.
TEST_F(SimulatorTest, TimeSignalWindowsFollowTheSelectors)
{
    Start({"--set-ts", "3:16:0x0806=0x1730", "--set-ts", "2:0x0802=1"});
    ASSERT_EQ(Write(0x0800, 1), 0u);
    ASSERT_EQ(Write(0x0801, 5), 0u);
    ASSERT_EQ(Write(0x0803, 3), 0u);
    ASSERT_EQ(Write(0x0801, 6), 0u);
    EXPECT_EQ(ReadValue(0x0803), 0);
    ASSERT_EQ(Write(0x0801, 5), 0u);
    EXPECT_EQ(ReadValue(0x0803), 3);

    EXPECT_EQ(ReadValue(0x0802), 0);
    ASSERT_EQ(Write(0x0800, 2), 0u);
    EXPECT_EQ(ReadValue(0x0802), 1);  // whatever the sub-signal
    EXPECT_EQ(ReadValue(0x0803), 0);  // time signal 2 has its own sub-signals

    ASSERT_EQ(Write(0x0800, 3), 0u);
    ASSERT_EQ(Write(0x0801, 16), 0u);
    EXPECT_EQ(ReadValue(0x0806), 0x1730);
}

// With this option a write to a setting gets exception 4 until 1 is written to 0x0999, and again
// after 0 is written there. The last read shows that leaving the mode keeps what was set: 0x0701
// took 2, seen at 0x0111.
TEST_F(SimulatorTest, SettingModeCanBeRequired)
{
    Start({"--setting-mode-required"});
    EXPECT_EQ(Write(0x0701, 2), 0x00040701u);
    EXPECT_EQ(Write(0x0800, 2), 0u);  // selectors are no settings
    EXPECT_EQ(Write(0x0640, 1), 0u);  // loggingEnd follows the setting mode
    ASSERT_EQ(Write(0x0999, 1), 0u);
    EXPECT_EQ(Write(0x0701, 2), 0u);
    ASSERT_EQ(Write(0x0999, 0), 0u);
    EXPECT_EQ(Write(0x0700, 2), 0x00040700u);
    EXPECT_EQ(ReadValue(0x0111), 2);
}

TEST_F(SimulatorTest, EachMeterOnTheLineKeepsItsOwnRegisters)
{
    // The preset with "7@" reaches meter 7 alone, so meter 1 must still show 5000.
    Start({"--address", "1", "--address", "7", "--set", "7@0x0709=1000"});
    ASSERT_EQ(Write(0x0701, 3, 7), 0u);
    EXPECT_EQ(ReadValue(0x0111, 7), 3);
    EXPECT_EQ(ReadValue(0x0117, 7), 1000);
    EXPECT_EQ(ReadValue(0x0111, 1), 1);
    EXPECT_EQ(ReadValue(0x0117, 1), 5000);
}

TEST_F(SimulatorTest, BroadcastWriteReachesEveryMeterWithoutAnswer)
{
    Start({"--address", "1", "--address", "2"});
    // Address 0 is the Modbus broadcast, which no meter answers. The status is thus that of a
    // write without a reply although the write took effect, as the two reads show.
    EXPECT_EQ(Write(0x0700, 4, 0), 0xFFFF0700u);
    EXPECT_EQ(ReadValue(0x0700, 1), 4);
    EXPECT_EQ(ReadValue(0x0700, 2), 4);
    // The fields are address, function, register, value and whether it was answered. front() is
    // the broadcast, since the reads came after it.
    EXPECT_EQ(sim_->Requests().front(), (RecordedRequest{0, 6, 0x0700, 4, false}));
}

// For a read the fourth field is the number of registers, here 1, not a value. Both a silenced
// register and an address without a meter (9) are recorded as unanswered, so the record shows what
// was sent and not only what succeeded.
TEST_F(SimulatorTest, RecordsEveryRequestInOrder)
{
    Start({"--fault", "0x0500:silent"});
    std::int32_t value = 0;
    Write(0x0999, 1);
    Read(0x0500, value);
    Read(0x0110, value, 9);
    EXPECT_EQ(
        sim_->OperationRequests(),
        (std::vector<RecordedRequest>{{1, 6, 0x0999, 1, true}, {1, 3, 0x0500, 1, false}, {9, 3, 0x0110, 1, false}}));
    sim_->ClearRequests();
    Write(0x0801, 2);
    EXPECT_EQ(sim_->Requests(), (std::vector<RecordedRequest>{{1, 6, 0x0801, 2, true}}));
}

class LogTest : public SimulatorTest {
protected:
    // Reading a record takes two steps in this order: its number written to 0x0903 selects it,
    // then four registers from 0x0904 hold it. Without the write the registers would show another
    // selection.
    std::array<std::int32_t, 4> Record(int number)
    {
        std::array<std::int32_t, 4> x{};
        EXPECT_EQ(Write(0x0903, number), 0u);
        EXPECT_EQ(port_.ReadRegisters(kSlave, 0x0904, x.data(), 3), 0u);
        return x;
    }
};

TEST_F(LogTest, HeaderRecordsAndRestorationMarkers)
{
    Start({"--log-kind", "2", "--log-records", "5", "--log-decimals", "2", "--log-start", "2011-03-11T14:46",
           "--log-restoration", "3"});
    std::array<std::int32_t, 3> header{};
    ASSERT_EQ(port_.ReadRegisters(kSlave, 0x0900, header.data(), 2), 0u);
    // The words pack the log's header: 0x07DB030B is 2011, 3, 11; 0x0E2E0002 is 14:46 and kind 2;
    // 0x00020005 is 2 decimals and 5 records.
    EXPECT_EQ(header, (std::array<std::int32_t, 3>{0x07DB030B, 0x0E2E0002, 0x00020005}));
    // In an ordinary record of this kind the fourth word is the sum of the others: 201 + 301 + 401
    // = 903.
    EXPECT_EQ(Record(1), (std::array<std::int32_t, 4>{201, 301, 401, 903}));
    // The record given to --log-restoration holds a marker and a time instead of values: 0x0E31 is
    // 14:49 on the same day. The cast is needed because 0xA0A0A0A0 does not fit a positive 32-bit
    // integer.
    EXPECT_EQ(Record(3),
              (std::array<std::int32_t, 4>{static_cast<std::int32_t>(0xA0A0A0A0), 0x07DB030B, 0x0E310000, 0}));
    EXPECT_EQ(Record(5), (std::array<std::int32_t, 4>{205, 305, 405, 915}));
}

TEST_F(LogTest, EnergyLogCarriesItsDecimalsInTheSecondWord)
{
    Start({"--log-kind", "3", "--log-decimals", "2"});
    EXPECT_EQ(Record(2), (std::array<std::int32_t, 4>{202, 2, 0, 0}));
}

TEST_F(LogTest, EmptyLogHasNoRecordToSelect)
{
    Start({"--log-records", "0"});
    // The lower half of 0x0902 is the record count. With none, even record 1 is out of range and
    // gets code 3.
    EXPECT_EQ(ReadValue(0x0902) & 0xFFFF, 0);
    EXPECT_EQ(Write(0x0903, 1), 0x00030903u);
}

struct FaultCase {
    const char* fault;
    bool write;
    std::uint32_t expected;  // the word of the result
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.fault << (c.write ? " on a write" : " on a read"); }

class InjectedFault : public SimulatorTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(InjectedFault, GivesTheTransferStatusOfTheCommLayer)
{
    const FaultCase& c = GetParam();
    Start({"--fault", std::string("0x0611:") + c.fault});
    std::int32_t value = 0;
    EXPECT_EQ(c.write ? Write(0x0611, 1) : Read(0x0611, value), c.expected) << c.fault;
}

// Silence tells reads and writes apart: a read gives all ones, a write 0xFFFF with its register. A
// damaged reply gives the latter form for both. The delays enclose the time-out for a read: an
// answer after 400 ms is taken, one after 700 ms is not.
INSTANTIATE_TEST_SUITE_P(Faults, InjectedFault,
                         testing::Values(FaultCase{"silent", false, 0xFFFFFFFF}, FaultCase{"silent", true, 0xFFFF0611},
                                         FaultCase{"exception=2", false, 0x00020611},
                                         FaultCase{"exception=4", true, 0x00040611},
                                         FaultCase{"short", false, 0xFFFF0611}, FaultCase{"short", true, 0xFFFF0611},
                                         FaultCase{"crc", false, 0xFFFF0611}, FaultCase{"crc", true, 0xFFFF0611},
                                         FaultCase{"slave", false, 0xFFFF0611}, FaultCase{"slave", true, 0xFFFF0611},
                                         FaultCase{"noise", false, 0xFFFF0611}, FaultCase{"noise", true, 0xFFFF0611},
                                         FaultCase{"oversize", false, 0xFFFF0611},
                                         FaultCase{"oversize", true, 0xFFFF0611},
                                         FaultCase{"delay=400", false, 0},  // the late answer, taken
                                         FaultCase{"delay=700", false, 0xFFFFFFFF},
                                         FaultCase{"delay=400", true, 0},  // the late echo, taken
                                         FaultCase{"delay=20", false, 0},
                                         FaultCase{"delay=20", true, 0}),
                         [](const testing::TestParamInfo<FaultCase>& test) {
                             // Test names must be unique and made of letters, digits and
                             // underscores, so the word read or write is added and the text goes
                             // through CaseName.
                             return CaseName(std::string(test.param.fault) + (test.param.write ? " write" : " read"));
                         });

TEST_F(SimulatorTest, FaultWithCountStrikesOnlyTheFirstRequests)
{
    // The last number limits the fault to two requests. comm does not repeat by itself, so each
    // Read below is one request and the third gets the real value.
    Start({"--fault", "0x0118:exception=6:2"});
    std::int32_t value = 0;
    EXPECT_EQ(Read(0x0118, value), 0x00060118u);
    EXPECT_EQ(Read(0x0118, value), 0x00060118u);
    EXPECT_EQ(Read(0x0118, value), 0u);
    EXPECT_EQ(value, -15);
}

TEST_F(SimulatorTest, FaultOnARegisterStrikesReadsThatCoverIt)
{
    Start({"--fault", "0x0905:exception=5"});
    std::array<std::int32_t, 4> x{};
    // The read covers 0x0904 to 0x0907, so the fault on 0x0905 strikes it, but the status names
    // 0x0904, where the read began.
    EXPECT_EQ(port_.ReadRegisters(kSlave, 0x0904, x.data(), 3), 0x00050904u);
}

TEST_F(SimulatorTest, FaultsAtARateRepeatWithTheSeed)
{
    // Each call is a complete run with a new simulator, so the seeded sequence starts from its
    // beginning. Outcomes become a string of 24 signs, '.' for success and 'x' for a fault, which
    // makes two runs easy to compare.
    const auto pattern = [this] {
        Start({"--fault-rate", "0.5:exception=6", "--seed", "7"});
        std::string outcomes;
        std::int32_t value = 0;
        for (int i = 0; i < 24; ++i)
            outcomes += Read(0x0110, value) == 0 ? '.' : 'x';
        port_.ClosePort();
        sim_.reset();
        return outcomes;
    };
    const std::string first = pattern();
    EXPECT_EQ(pattern(), first);
    EXPECT_NE(first.find('.'), std::string::npos);
    EXPECT_NE(first.find('x'), std::string::npos);
}

TEST_F(SimulatorTest, WireTimeAtTheConfiguredSpeedStillFitsTheTimeout)
{
    Start({"--wire-time", "--turnaround", "5"}, 9600);
    std::array<std::int32_t, 12> live{};
    // The reply has 3 + 48 + 2 = 53 bytes; at ten bits a byte they need about 55 ms at 9600 bit/s.
    EXPECT_EQ(port_.ReadRegisters(kSlave, 0x0100, live.data(), 11), 0u);
}

TEST_F(SimulatorTest, WireTimeAtASlowLineReadsABegunReplyToItsEnd)
{
    // 53 bytes at 1200 bit/s take about 440 ms: a reply begun within the time-out
    // is read whole, since a cut one would leave its tail for the next exchange.
    Start({"--wire-time", "--wire-speed", "1200"});
    std::array<std::int32_t, 12> live{};
    EXPECT_EQ(port_.ReadRegisters(kSlave, 0x0100, live.data(), 11), 0u);
}

TEST_F(SimulatorTest, PortVanishingMidExchangeIsToldAsALostPort)
{
    // The simulator is holding back its reply when it is told to stop.
    Start({"--fault", "0x0110:delay=5000:1"});
    // The pause lets the read below begin, so that the simulator stops while comm waits for the
    // reply and not before the request is sent.
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sim_->Stop();
    });
    std::int32_t value = 0;
    EXPECT_EQ(Read(0x0110, value), transfer::kPortLost);
    // Joined before anything else touches sim_, which the thread uses.
    stopper.join();
    // The loss is lasting: later exchanges report it as well, until the port is closed and opened
    // again.
    EXPECT_EQ(Read(0x0110, value), transfer::kPortLost);
    EXPECT_EQ(Write(0x0999, 1), transfer::kPortLost);
    EXPECT_TRUE(port_.Loss().starts_with(sim_->Path() + ": ")) << port_.Loss();
    port_.ClosePort();
    EXPECT_FALSE(port_.OpenPort(line_, false));  // the link went with the simulator
    EXPECT_EQ(port_.Loss(), "");
}

// The line seen through a plain descriptor, to send what comm never would.
class RawLine {
public:
    // Opens the terminal in raw mode, so that the driver neither echoes nor translates bytes.
    // O_NOCTTY keeps it from becoming the controlling terminal of the test process.
    explicit RawLine(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        termios tio{};
        ::tcgetattr(fd_, &tio);
        ::cfmakeraw(&tio);
        // With VMIN 0 and VTIME 3, read returns as soon as bytes are there, or with none after the
        // wait, so a missing answer cannot block the test.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 3;  // 300 ms
        ::tcsetattr(fd_, TCSANOW, &tio);
    }
    ~RawLine() { ::close(fd_); }

    // Sends the bytes as they are and gives back what one read delivers, at most 64 bytes. The
    // vector is empty when nothing came in time or the read failed.
    std::vector<std::uint8_t> Exchange(const std::vector<std::uint8_t>& bytes)
    {
        EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        std::vector<std::uint8_t> reply(64);
        const ssize_t n = ::read(fd_, reply.data(), reply.size());
        reply.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return reply;
    }

private:
    int fd_;
};

std::vector<std::uint8_t> Bytes(const auto& frame) { return {frame.begin(), frame.end()}; }

TEST_F(SimulatorTest, GarbageIsSkippedAndBadCrcGetsNoAnswer)
{
    // Starts the simulator without opening port_, so RawLine is the one user of the line.
    sim_.emplace();
    RawLine line(sim_->Path());
    std::vector<std::uint8_t> request = Bytes(frame::WriteRequest(1, 0x0801, 2));
    std::vector<std::uint8_t> noisy{0x05, 0x06, 0x00};
    noisy.insert(noisy.end(), request.begin(), request.end());
    // The three stray bytes before the request must be skipped. A write is answered with its own
    // bytes, hence the comparison with the request.
    EXPECT_EQ(line.Exchange(noisy), request);

    std::vector<std::uint8_t> damaged = Bytes(frame::ReadRequest(1, 0x0110, 1));
    // Turns one bit in the last byte, which belongs to the CRC; the rest of the frame stays valid.
    damaged.back() ^= 0x01;
    EXPECT_TRUE(line.Exchange(damaged).empty());
    // The damaged read is not recorded either, so the count stays at the one good write.
    EXPECT_EQ(sim_->Requests().size(), 1u);
}

TEST(SimulatorStart, RefusedOptionFailsTheStart)
{
    EXPECT_THROW(SimulatorProcess({"--fault", "0x0110:sometimes"}), std::runtime_error);
}

// A loader that vanished without closing its connection must not keep the next one out.
TEST(SimulatorOnTcp, ANewConnectionReplacesTheOneBefore)
{
    PrivateWorkingDirectory directory;
    SimulatorProcess sim({}, SimulatorProcess::Transport::Tcp);
    // This socket stays open on purpose while comm connects, like a peer that is gone without a
    // word.
    const int vanished = ConnectTcp(TcpAddress::Parse(sim.Path()).value(), std::chrono::seconds(3));
    ASSERT_GE(vanished, 0);
    comm port;
    ASSERT_TRUE(port.OpenPort(sim.Port(), false));
    std::int32_t status = -1;
    EXPECT_EQ(port.ReadRegisters(kSlave, 0x0110, &status, 0), 0u);
    EXPECT_EQ(status, 0);
    pollfd p{vanished, POLLIN, 0};
    char byte = 0;
    // Waits at most 10 s for the connection to become readable; recv giving 0 then means that the
    // other side closed it, not that data came.
    EXPECT_EQ(::poll(&p, 1, 10000), 1);
    EXPECT_EQ(::recv(vanished, &byte, 1, 0), 0) << "the earlier connection is closed";
    ::close(vanished);
    port.ClosePort();
}

}  // namespace

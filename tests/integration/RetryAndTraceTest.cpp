// The retry layer and the communication trace, against the simulator.
#include <fstream>
#include <sstream>

#include "CaseName.h"
#include "DocumentOnSimulator.h"

namespace {

// Drives the document's link against a simulator process and checks how often a failed exchange is
// repeated, which status word the caller gets, and what text com_log.txt holds afterwards. The
// fixture starts the simulator and opens the port; the tests then call doc_->Link() and ask the
// simulator which requests reached it. ReadTrace takes the log whole from the working directory
// and gives an empty string when the file is missing. Two tests use comm objects directly, to show
// who holds the line when a port is opened a second time.
std::string ReadTrace()
{
    std::ifstream in("com_log.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One row of the fault table. attempts counts the requests the simulator recorded, the first one
// included: silent:2 leaves two requests unanswered and the third succeeds, so its row says 3.
struct RetryCase {
    const char* fault;
    bool write;
    std::uint32_t status;  // the word of the result
    std::size_t attempts;
};

// What the case is, as its test name and in failure reports.
std::string NameOf(const RetryCase& c) { return SpelledName(c.fault) + (c.write ? "_on_a_write" : "_on_a_read"); }

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const RetryCase& c, std::ostream* os) { *os << NameOf(c); }

class RetryTest : public DocumentOnSimulator, public testing::WithParamInterface<RetryCase> {};

TEST_P(RetryTest, RepeatsOnlyWhenNoUsableReplyCame)
{
    const RetryCase& c = GetParam();
    Start({"--fault", c.fault});
    Open();
    // Must differ from what the register holds, so that a failed read that still stored something
    // would show.
    std::int32_t value = 77;
    // The last argument of the read is how many registers follow the first, so 0 reads one.
    const TransferStatus status =
        c.write ? doc_->Link().WriteWithRetry(0x0700, 4) : doc_->Link().ReadWithRetry(0x0700, &value, 0);
    EXPECT_EQ(status, c.status) << c.fault;
    EXPECT_EQ(OperationRequests().size(), c.attempts) << c.fault;
    EXPECT_EQ(doc_->Link().ProgressCount(), 1) << "one count per call, whatever the attempts";
    if (!c.write && status != 0) {
        EXPECT_EQ(value, 77) << "a failed read leaves the destination alone";
    }
}

// Five requests are the limit: crc:4 still succeeds on the fifth, and a lasting fault ends there.
// An exception is a usable reply, so it is not repeated, and its code fills the upper half of the
// word: exception=2 on 0x0700 gives 0x00020700. An unusable reply puts 0xFFFF there. A read
// without any reply gives 0xFFFFFFFF, while a silent write still names its register.
INSTANTIATE_TEST_SUITE_P(
    Faults, RetryTest,
    testing::Values(RetryCase{"0x0700:silent", false, 0xFFFFFFFF, 5}, RetryCase{"0x0700:short", false, 0xFFFF0700, 5},
                    RetryCase{"0x0700:crc", false, 0xFFFF0700, 5}, RetryCase{"0x0700:slave", false, 0xFFFF0700, 5},
                    RetryCase{"0x0700:noise", false, 0xFFFF0700, 5}, RetryCase{"0x0700:oversize", false, 0xFFFF0700, 5},
                    RetryCase{"0x0700:exception=2", false, 0x00020700, 1}, RetryCase{"0x0700:silent:2", false, 0, 3},
                    RetryCase{"0x0700:crc:4", false, 0, 5}, RetryCase{"0x0700:silent", true, 0xFFFF0700, 5},
                    RetryCase{"0x0700:crc", true, 0xFFFF0700, 5}, RetryCase{"0x0700:exception=4", true, 0x00040700, 1},
                    RetryCase{"0x0700:silent:1", true, 0, 2}),
    [](const testing::TestParamInfo<RetryCase>& row) { return NameOf(row.param); });

using RetryLayer = DocumentOnSimulator;

// 0x0115 is not preset and answers with its default 3. The pattern 0xFFFFFFF1 must come back as
// -15, and one call for three registers adds 3 to the progress count.
TEST_F(RetryLayer, ReadsRunsOfRegistersAndNegativeValues)
{
    Start({"--set", "0x0116=-1", "--set", "0x0117=0xFFFFFFF1"});
    Open();
    std::int32_t values[3] = {};
    ASSERT_EQ(doc_->Link().ReadWithRetry(0x0115, values, 2), 0u);
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(values[2], -15);
    EXPECT_EQ(doc_->Link().ProgressCount(), 3);
}

TEST_F(RetryLayer, ClosedPortGivesTheNoReplyForms)
{
    Start();
    std::int32_t value = 0;
    EXPECT_EQ(doc_->Link().ReadWithRetry(0x0110, &value, 0), 0xFFFFFFFFu);
    EXPECT_EQ(doc_->Link().WriteWithRetry(0x0999, 1), 0xFFFF0999u);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(RetryLayer, PortVanishingMidOperationGivesNoReply)
{
    Start();
    Open();
    sim_->Stop();
    std::int32_t value = 5;
    EXPECT_EQ(doc_->Link().ReadWithRetry(0x0110, &value, 0), 0xFFFFFFFFu);
    EXPECT_EQ(value, 5);
    Close();
}

using Trace = DocumentOnSimulator;

TEST_F(Trace, RecordsOpenFramesAndClose)
{
    Start();
    Open();
    std::int32_t status = 0;
    ASSERT_EQ(doc_->Link().ReadWithRetry(0x0110, &status, 0), 0u);
    ASSERT_EQ(doc_->Link().WriteWithRetry(0x0999, 1), 0u);
    Close();
    // Read after Close, since the expected text ends with the closing line. One register travels
    // as four data bytes, and the reply to the write repeats the request byte for byte.
    EXPECT_EQ(ReadTrace(),
              "Port Open OK!!\n"
              "( COM:1 BPS:9600 BYTE:8 PARITY:NON STOP:2 )\n"
              "\n"
              "PC->VMR24 : <01><03><01><10><00><01><84><33>\n"
              "PC<-VMR24 : <01><03><04><00><00><00><00><FA><33>\n"
              "\n"
              "PC->VMR24 : <01><06><09><99><00><00><00><01><3A><82>\n"
              "PC<-VMR24 : <01><06><09><99><00><00><00><01><3A><82>\n"
              "\n"
              "Port Close !!\n");
}

TEST_F(Trace, RecordsAFailedOpenAndAnEmptyReply)
{
    Start({"--fault", "0x0110:silent"});
    // Each setting differs from those in the trace of the test above, so the header must follow
    // the port that was asked for.
    doc_->Link().UsePort(
        {"/nonexistent/tty", {.speed = 115200, .dataBits = 7, .parity = LineSettings::Parity::Even, .stopBits = 1}});
    EXPECT_EQ(doc_->Link().Connect(false), 1);
    Close();
    EXPECT_EQ(ReadTrace(),
              "Port Open Error!!\n"
              "( COM:1 BPS:115200 BYTE:7 PARITY:EVEN STOP:1 )\n"
              "\n"
              "Port Close !!\n");

    // The next operation starts the trace anew; a reply that never came is a bare prefix.
    doc_->Link().UsePort(sim_->Port());
    Open();
    std::int32_t status = 0;
    ASSERT_EQ(doc_->Link().ReadWithRetry(0x0110, &status, 0), 0xFFFFFFFFu);
    Close();
    const std::string trace = ReadTrace();
    // rfind at position 0 asks whether the text starts this way: the error lines of the first part
    // must be gone.
    EXPECT_EQ(trace.rfind("Port Open OK!!\n", 0), 0u);
    EXPECT_NE(trace.find("PC->VMR24 : <01><03><01><10><00><01><84><33>\nPC<-VMR24 : \n\n"), std::string::npos);
}

TEST_F(Trace, OpeningAnotherPortMovesTheLine)
{
    Start();
    SimulatorProcess second;
    comm a;
    ASSERT_TRUE(a.OpenPort(sim_->Port(), false));
    // There is no ClosePort in between, so the second open itself has to let go of the first
    // device.
    ASSERT_TRUE(a.OpenPort(second.Port(), false));
    std::int32_t value = 0;
    EXPECT_EQ(a.ReadRegisters(1, 0x0110, &value, 0), 0u);
    EXPECT_TRUE(Requests().empty()) << "the first device is no longer used";
    EXPECT_EQ(second.Requests().size(), 1u);
    a.ClosePort();
    EXPECT_FALSE(a.IsPortOpen());
}

// One connection holds the line at a time: a second cannot open it or put
// anything on the wire, and gets it once the first has closed.
TEST_F(RetryLayer, ASecondConnectionCannotTakeTheLineWhileOneHoldsIt)
{
    Start();
    Open();
    comm other;
    EXPECT_FALSE(other.OpenPort(sim_->Port(), false));
    EXPECT_TRUE(other.IsPortOpen()) << "the line is open, by the document";
    std::int32_t value = 0;
    EXPECT_NE(other.ReadRegisters(1, 0x0700, &value, 0), 0u);
    EXPECT_NE(other.WriteRegister(1, 0x0700, 3), 0u);
    other.ClosePort();
    EXPECT_TRUE(doc_->Link().IsConnected()) << "a close by a connection that does not hold the line changes nothing";
    EXPECT_TRUE(Requests().empty());

    ASSERT_EQ(doc_->Link().ReadWithRetry(0x0700, &value, 0), 0u) << "the holder's exchanges go on as before";
    Close();
    EXPECT_TRUE(other.OpenPort(sim_->Port(), false));
    EXPECT_EQ(other.ReadRegisters(1, 0x0700, &value, 0), 0u);
    EXPECT_NE(doc_->Link().Connect(false), 0) << "now the document is the second";
}

}  // namespace

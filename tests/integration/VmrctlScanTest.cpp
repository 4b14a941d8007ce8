// vmr24ctl scan, and the arguments of the many-meter commands.
#include <chrono>
#include <thread>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "ReadWholeFile.h"
#include "VmrctlFixture.h"

namespace {

// The addresses a scan asked, in order; every request a read of the status word.
std::vector<int> Probed(const std::vector<RecordedRequest>& requests)
{
    // The expected request borrows r's own slave and answered, so the comparison checks only
    // function 3, register 0x0110 and count 1. A mismatch is reported without stopping, and the
    // address is still collected, so the caller's comparison of the order runs too.
    std::vector<int> addresses;
    for (const RecordedRequest& r : requests) {
        EXPECT_EQ(r, (RecordedRequest{r.slave, 3, 0x0110, 1, r.answered}));
        addresses.push_back(r.slave);
    }
    return addresses;
}

// An adapter pulled out mid-scan ends it with the lost port named, not with
// every address after it silent.
TEST_F(Vmrctl, ScanEndsWhereItsPortWasLost)
{
    Start({"--address", "1"});
    const pid_t pid = SpawnCtl({"scan", "--port", Port(), "--to", "255"});
    ASSERT_GT(pid, 0);
    // Only address 1 has a meter, so by the third request its result is already known, while most
    // of 1..255 is still to be asked.
    AwaitRequests(3);
    // Kept before the stop, because Port() asks the simulator for its path and the message must
    // name the port the scan was given.
    const std::string device = Port();
    sim_->Stop();
    // WaitForExit gives -1 for a scan it had to kill, so one that hangs on the lost port fails
    // here as well.
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 1);
    const std::string err = Console("err.txt");
    // Matched in two pieces, since the system's reason between them is not fixed by this test.
    EXPECT_NE(err.find("vmr24ctl: port lost (" + device + ": "), std::string::npos) << err;
    EXPECT_NE(err.find("); the scan ended there\n"), std::string::npos) << err;
    EXPECT_NE(Console("out.txt").find("1 status 0x00000000\n"), std::string::npos);
}

// A damaged answer is asked for once more, after the line has fallen quiet.
TEST_F(Vmrctl, ScanFindsExactlyWhatAnswers)
{
    Start({"--address", "1", "--address", "7", "--address", "9", "--address", "200", "--fault", "7@0x0110:exception=2",
           "--fault", "9@0x0110:crc"});
    const CtlResult scan = Ctl("scan --port " + Port() + " --to 200 --probe-ms 30");
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_EQ(scan.out,
              "1 status 0x00000000\n"
              "7 exception 2\n"
              "9 something answered (9 bytes, not a usable reply)\n"
              "200 status 0x00000000\n"
              "\n"
              "meters: 1,200\n"
              "4 answered: 2 status, 0 logging, 1 exception, 1 something answered\n");
    EXPECT_EQ(scan.err, "") << "no progress bar off a terminal";
    // Addresses 1 to 200 once each, then a second 9 put in at index 9, right behind the first at
    // index 8: 201 requests. The exception from 7 is a sound reply and is not asked for again.
    std::vector<int> expected(200);
    std::iota(expected.begin(), expected.end(), 1);
    expected.insert(expected.begin() + 9, 9);
    EXPECT_EQ(Probed(Requests()), expected);

    const CtlResult none = Ctl("scan --port " + Port() + " --from 2 --to 6 --probe-ms 30");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "vmr24ctl: nothing answered at 2..6\n");
}

// The list is what --address takes; the summary counts each kind of answer, a late one as its kind.
TEST_F(Vmrctl, ScanEndsWithTheMetersAsAnAddressListAndTheCountOfEachAnswer)
{
    std::vector<std::string> simulator;
    for (const int address : {1, 2, 3, 4, 6, 7, 8, 10, 12})
        simulator.insert(simulator.end(), {"--address", std::to_string(address)});
    // A 50 ms delay outlasts the 30 ms probe, so 4 is late but still counts as a status. The
    // exception keeps 10 out of the meter list, while 12, whose status 8 counts as logging, stays
    // in. That makes 7 status, 1 logging and 1 exception.
    simulator.insert(simulator.end(),
                     {"--fault", "4@0x0110:delay=50", "--fault", "10@0x0110:exception=2", "--set", "12@0x0110=8"});
    Start(simulator);
    const std::string scan = "scan --port " + Port() + " --to 14 --probe-ms 30";
    const CtlResult full = Ctl(scan);
    EXPECT_EQ(full.exitCode, 0) << full.err;
    const std::string summary = "\nmeters: 1-4,6-8,12\n"
                                "9 answered: 7 status, 1 logging, 1 exception, 0 something answered (1 late)\n";
    // With shorter output the unsigned subtraction below would wrap and substr would throw, so the
    // test has to end here.
    ASSERT_GT(full.out.size(), summary.size());
    EXPECT_EQ(full.out.substr(full.out.size() - summary.size()), summary) << full.out;

    const CtlResult list = Ctl(scan + " --list");
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "1-4,6-8,12\n");
    EXPECT_EQ(list.err, "");
}

// The framing's --echo, as the other commands take it: the adapter's copy of a probe is no answer.
TEST_F(Vmrctl, ScanTakesTheEchoOfTheFraming)
{
    Start({"--address", "2", "--echo"});
    // Addresses 1 and 3 have no meter, so a probe's echo taken for an answer would add them to the
    // list.
    for (const std::string echo : {"auto", "on"}) {
        const CtlResult scan = Ctl("scan --port " + Port() + " --to 3 --probe-ms 30 --list --echo " + echo);
        EXPECT_EQ(scan.exitCode, 0) << echo << "\n" << scan.err;
        EXPECT_EQ(scan.out, "2\n") << echo;
    }
}

// On a terminal a line shows where the scan is and what it has found, and it ends full.
TEST_F(Vmrctl, ScanShowsItsProgressOnATerminal)
{
    Start({"--address", "2"});
    SKIP_UNDER_WINE("a Windows program gets no terminal");
    const std::string command = CtlCommand() + " scan --port " + Port() + " --to 3 --probe-ms 30";
    // script gives the scan a pseudo-terminal, and its -e passes on the scan's exit code. The
    // command stands in single quotes, so it must not contain one itself.
    ASSERT_EQ(std::system(("script -qec '" + command + "' /dev/null >tty.txt").c_str()), 0);
    const std::string screen = ReadWholeFile("tty.txt");
    EXPECT_NE(screen.find("scan [..."), std::string::npos) << screen;
    EXPECT_NE(screen.find("100%  address 3, 1 answered"), std::string::npos) << screen;
}

struct ScanFault {
    // Also becomes the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> simulator;
    std::string out;
    std::vector<int> probed;
};

// GoogleTest finds this by argument type, so it has to stay in ScanFault's namespace; without it a
// failure would print the struct as raw bytes.
void PrintTo(const ScanFault& c, std::ostream* os) { *os << c.name; }

class ScanFaults : public Vmrctl, public testing::WithParamInterface<ScanFault> {};

// 5..7 with 100 ms probes: a reply delayed by 150 ms comes during the next probe.
TEST_P(ScanFaults, CreditEveryAnswerToTheAddressItNames)
{
    Start(GetParam().simulator);
    const CtlResult scan = Ctl("scan --port " + Port() + " --from 5 --to 7 --probe-ms 100");
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    // Keeps the result lines with their last newline and drops the summary. Without a blank line,
    // npos + 1 wraps to 0 and the empty text fails the comparison.
    EXPECT_EQ(scan.out.substr(0, scan.out.find("\n\n") + 1), GetParam().out);
    EXPECT_EQ(Probed(Requests()), GetParam().probed);
}

// A repeated address in the last list is a second request after an unusable reply. In
// AnswerSentTwice the copy from 6 arrives 50 ms later, while 7 is being asked, so 7 is asked again
// and still gets no line. In AnswerNamingTheNextAddress the reply stays with 5, the address asked,
// and 6 is not reported.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScanFaults,
    testing::Values(ScanFault{"LateAnswerDuringASilentProbe",
                              {"--address", "5", "--address", "7", "--fault", "5@0x0110:delay=150"},
                              "5 status 0x00000000 (late)\n7 status 0x00000000\n",
                              {5, 6, 7}},
                    ScanFault{"LateAnswerBeforeTheNextMetersOwn",
                              {"--address", "5", "--address", "6", "--address", "7", "--fault", "5@0x0110:delay=150"},
                              "5 status 0x00000000 (late)\n6 status 0x00000000\n7 status 0x00000000\n",
                              {5, 6, 7}},
                    ScanFault{"AnswerDamagedOnce",
                              {"--address", "6", "--fault", "6@0x0110:crc:1"},
                              "6 status 0x00000000\n",
                              {5, 6, 6, 7}},
                    ScanFault{"NoiseBeforeEveryAnswer",
                              {"--address", "6", "--fault", "6@0x0110:noise"},
                              "6 something answered (12 bytes, not a usable reply)\n",
                              {5, 6, 6, 7}},
                    ScanFault{"AnswerSentTwice",
                              {"--address", "6", "--fault", "6@0x0110:dup=50"},
                              "6 status 0x00000000\n",
                              {5, 6, 7, 7}},
                    ScanFault{"AnswerNamingTheNextAddress",
                              {"--address", "5", "--fault", "5@0x0110:slave"},
                              "5 something answered (9 bytes, not a usable reply)\n",
                              {5, 5, 6, 7}}),
    [](const testing::TestParamInfo<ScanFault>& test) { return std::string(test.param.name); });

TEST_F(Vmrctl, ManyMeterCommandsRefuseBadArgumentsBeforeTheLine)
{
    Start();
    const std::string port = " --port " + Port();
    // The numbers sit just outside the limits: addresses run from 1 to 255 and --probe-ms from 1
    // to 200. None of the named files exist, so exit 2 also shows that the arguments are judged
    // before a file is opened.
    for (const std::string& words : std::vector<std::string>{
             "scan",
             "scan" + port + " --from 0",
             "scan" + port + " --to 256",
             "scan" + port + " --from 9 --to 8",
             "scan" + port + " --probe-ms 0",
             "scan" + port + " --probe-ms 201",
             "scan" + port + " --address 1",
             "scan" + port + " 1-8",
             "read" + port + " --address 0-3 -o .",
             "read" + port + " --address 8-1 -o .",
             "read" + port + " --address 1,1 -o .",
             "read" + port + " --address 1-3, -o .",
             "read" + port + " --address 1-2 -o . --name fixed",
             "logs" + port + " --address 1-2 --dir . --name x",
             "write" + port + " --address 1-256 any.lod",
             "diff a.lod",
             "diff a.lod b.lod c.lod",
             "diff a.lod b.lod --address 1",
             "diff a.lod" + port,
             "diff a.lod b.lod" + port + " --address 1",
         }) {
        ExpectUsageError(Ctl(words), words);
    }
    // Checked once after the loop: a request from any of the commands would still be on record.
    EXPECT_TRUE(Requests().empty());
    const CtlResult help = Ctl("scan --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage:\n  vmr24ctl scan --port DEV", 0), 0u) << help.out;
}

}  // namespace

// vmr24ctl get and set, and what every command shares: its failures, its arguments, its output.
#include <grp.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "VmrctlFixture.h"

namespace {

TEST_F(Vmrctl, GetAndSetSingleRegisters)
{
    Start();
    EXPECT_EQ(Ctl("get " + Line() + " 0x0115 3").out, "3\n0\n5000\n");
    EXPECT_EQ(Ctl("set " + Line() + " --speed 115200 0x0700 -4").exitCode, 0);
    const CtlResult get = Ctl("get " + Line() + " 1792");
    EXPECT_EQ(get.exitCode, 0);
    EXPECT_EQ(get.out, "-4\n");
    EXPECT_FALSE(fs::exists("com_log.txt")) << "get and set trace only on request";
    EXPECT_EQ(Ctl("get " + Line() + " --trace 0x0110").exitCode, 0);
    EXPECT_TRUE(fs::exists("com_log.txt"));
}

// The loader's message stays as it is; the line under it says what went wrong.
TEST_F(Vmrctl, FailuresExitWithTheMessageAndItsCause)
{
    Start({"--fault", "0x0700:exception=2"});
    Cglt30_loaderDoc settings("VMR24", "1");
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(settings, "meter.lod", error)) << error;
    fs::create_directory("folder");
    const std::string refused = "meter 1 refused register 0x0700: exception 2 (no such register)\n";
    const std::string ended = "異常終了しました\n";
    const std::string missing = "/nonexistent/tty: " + kNoDevice + "\n";
    const std::string folder = "folder: " + kFolderAsDevice + "\n";
    const std::string silent = "meter 9 did not answer\n";
    struct Case {
        std::string words;
        int exitCode;
        std::string err;
    };
    const std::string meter9 = "--port " + Port() + " --address 9";
    for (const Case& c : std::vector<Case>{
             {"get " + Line() + " 0x0700", 1, "異常応答 (2) : アドレス = 0x700\n" + refused},
             {"set " + Line() + " 0x0700 8", 1, "異常応答 (2) : アドレス = 0x700\n" + refused},
             {"get --port /nonexistent/tty --address 1 0x0110", 1, ended + missing},
             {"set --port /nonexistent/tty --address 1 0x0700 8", 1, ended + missing},
             {"read --port /nonexistent/tty --address 1 -o out.lod", 1, ended + missing},
             {"write --port /nonexistent/tty meter.lod", 1, ended + missing},
             {"diff meter.lod --port /nonexistent/tty --address 1", 3, ended + missing},
             {"get --port folder --address 1 0x0110", 1, ended + folder},
             {"write --port folder meter.lod", 1, ended + folder},
             {"get " + meter9 + " 0x0110", 1, ended + silent},
             {"read " + meter9 + " -o out.lod", 1, ended + silent},
         }) {
        const CtlResult run = Ctl(c.words);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.words;
        EXPECT_EQ(run.err, c.err) << c.words;
    }
    EXPECT_FALSE(fs::exists("out.lod"));
}

// A register from 0x8000 on goes out as it is, and the meter's answer is told
// with the register as the meter knows it.
TEST_F(Vmrctl, HighRegistersReachTheMeterAndAreNamedAsItKnowsThem)
{
    Start({"--fault", "0x8001:exception=4", "--fault", "0xC000:silent"});
    struct Case {
        std::string words;
        std::string err;
        RecordedRequest sent;
        std::size_t times;
    };
    for (const Case& c : std::vector<Case>{
             {"get " + Line() + " 0x8000",
              "異常応答 (2) : アドレス = 0x8000\nmeter 1 refused register 0x8000: exception 2 (no such register)\n",
              {1, 3, 0x8000, 1, true},
              1},
             {"get " + Line() + " 0x8001",
              "異常応答 (4) : アドレス = 0x8001\nmeter 1 refused register 0x8001: exception 4 (meter failure)\n",
              {1, 3, 0x8001, 1, true},
              1},
             {"set " + Line() + " 0xFFFF 7",
              "異常応答 (2) : アドレス = 0xffff\nmeter 1 refused register 0xFFFF: exception 2 (no such register)\n",
              {1, 6, 0xFFFF, 7, true},
              1},
             {"set " + Line() + " 0xC000 7",
              "無応答 : アドレス = 0xc000\nmeter 1 did not answer register 0xC000\n",
              {1, 6, 0xC000, 7, false},
              5},
         }) {
        sim_->ClearRequests();
        const CtlResult run = Ctl(c.words);
        EXPECT_EQ(run.exitCode, 1) << c.words;
        EXPECT_EQ(run.err, c.err) << c.words;
        EXPECT_EQ(sim_->OperationRequests(), std::vector<RecordedRequest>(c.times, c.sent)) << c.words;
    }
}

// A reply that came after its time ran out and was used says so in the
// traffic; a meter that keeps answering late is said to, with how late.
TEST_F(Vmrctl, ALateMeterIsNamedAsLateWithItsLateness)
{
    // The key lock differs from the status word read before it, so its late reply is no copy of that one.
    const std::vector<std::string> lateOnce{"--set",   "0x0611=1",     "--fault", "0x0611:delay=300:1",
                                            "--fault", "0x0700:silent"};
    Start(lateOnce);
    const CtlResult get = Ctl("get " + Line() + " 0x0611 --traffic");
    EXPECT_EQ(get.exitCode, 0);
    EXPECT_NE(get.err.find("late reply used"), std::string::npos) << get.err;
    const CtlResult read = Ctl("read " + Line() + " -o out.lod");
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_TRUE(std::regex_match(read.err, std::regex("異常終了しました\nmeter 1 did not answer\n"))) << read.err;
    sim_.reset();
    Start(lateOnce);
    const CtlResult late = Ctl("read " + Line() + " -o out.lod");
    EXPECT_EQ(late.exitCode, 1);
    EXPECT_TRUE(std::regex_match(late.err,
                                 std::regex("異常終了しました\nmeter 1 answers late \\(up to 3[0-9]{2} ms "
                                            "after a request, 200 ms allowed\\): no reply in time\n")))
        << late.err;
}

// With echo set off, the adapter's copy of a write comes sooner than any
// meter could answer: it is no meter's echo, and the cause says what to set.
// A meter's own echo, which comes after both frames' time on the wire, counts.
TEST_F(Vmrctl, EchoSetOffOnAnEchoingLineIsNoMetersAnswer)
{
    Start({"--echo", "--wire-time"});
    const CtlResult set = Ctl("set --port " + Port() + " --address 9 --echo off 0x0700 7");
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_NE(set.err.find("meter 9 did not answer register 0x0700: the adapter hands back what it sends, though echo "
                           "is set off (use echo auto)"),
              std::string::npos)
        << set.err;
    Start({"--wire-time"});
    EXPECT_EQ(Ctl("set " + Line() + " --echo off 0x0700 2").exitCode, 0);
    EXPECT_EQ(Ctl("get " + Line() + " --echo off 0x0700").out, "2\n");
}

// A run of the catch-up read's length is read in parts: an answer to one can
// never be taken for the other, whatever came before it.
TEST_F(Vmrctl, GetOfACatchUpLengthReadsItsOwnRegisters)
{
    Start({"--fault", "0x0112:slave:1"});
    const CtlResult get = Ctl("get " + Line() + " 0x0112 5");
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, "1\n0\n0\n3\n0\n");
    for (const RecordedRequest& r : sim_->OperationRequests())
        EXPECT_NE(r.value, 5) << "a read of five registers is the catch-up read's alone";
}

// A device the user may not use says so, and which group would let them.
TEST_F(Vmrctl, APortTheUserMayNotOpenNamesTheGroup)
{
    SKIP_UNDER_WINE("POSIX groups and device permissions");
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the device to a group and run as a user outside it";
    const group* dialout = getgrnam("dialout");
    if (!dialout)
        GTEST_SKIP() << "no dialout group here";
    TemporaryFolder folder;
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path device = folder.Path() / "ttyUSB0";
    std::ofstream(device) << "";
    ASSERT_EQ(chown(device.c_str(), 0, dialout->gr_gid), 0);
    fs::permissions(device,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write);
    const CtlResult run = Ctl("get --port " + device.string() + " --address 1 0x0110",
                              "setpriv --reuid=65534 --regid=65534 --clear-groups ");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "異常終了しました\n" + device.string() + ": Permission denied — the user must be in the dialout group\n");
}

TEST_F(Vmrctl, BadArgumentsExitTwoWithTheReasonAndWhereTheUsageIs)
{
    Start();
    const std::vector<std::string> wrong{"frobnicate",
                                         "",
                                         "get " + Line(),
                                         "get " + Line() + " 0x10000",
                                         "get " + Line() + " 0x0110 14",
                                         "get " + Line() + " 0xFFFF 2",
                                         "set " + Line() + " 0x10000 1",
                                         "set " + Line() + " 0x0700",
                                         "get --port x --address 0 1",
                                         "read " + Line(),
                                         "logs " + Line() + " --name x",
                                         "show"};
    for (const std::string& words : wrong) {
        ExpectUsageError(Ctl(words), words);
    }
}

// What a command prints counts as much as what it does: output that never
// reached stdout fails the command, whichever it is, with the cause.
TEST_F(Vmrctl, OutputThatCannotBeWrittenFailsEveryCommand)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(SaveSettingsAndTheirJson());
    for (const std::string& words :
         {"get " + Line() + " 0x0110", std::string("show a.lod"), std::string("show --json a.lod"),
          "read " + Line() + " -o b.lod", std::string("import a.json -o c.lod"), std::string("--help")}) {
        const int status = std::system((CtlCommand() + " " + words + " >/dev/full 2>err.txt").c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << words;
        EXPECT_EQ(Console("err.txt"), "vmr24ctl: stdout: No space left on device\n") << words;
    }
}

}  // namespace

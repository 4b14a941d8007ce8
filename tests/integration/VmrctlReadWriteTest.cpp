// vmr24ctl read, write and logs, for one meter and for a list, and their stops.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ReadWholeFile.h"
#include "VmrctlFixture.h"
#include "operations/Workers.h"

namespace {

TEST_F(Vmrctl, ReadShowAndLogs)
{
    Start({"--set", "0x0111=3", "--log-records", "2"});
    const CtlResult read = Ctl("read " + Line() + " -o meter.lod --name 工場A");
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_TRUE(fs::exists("com_log.txt"));

    const CtlResult show = Ctl("show meter.lod");
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_NE(show.out.find("wiringSystem"), std::string::npos);
    EXPECT_NE(show.out.find("工場A"), std::string::npos);
    EXPECT_EQ(Ctl("show --json meter.lod").out.front(), '{');

    const CtlResult logs = Ctl("logs " + Line() + " --name 工場A --dir logs");
    ASSERT_EQ(logs.exitCode, 0) << logs.err;
    EXPECT_EQ(logs.out.rfind("logs/", 0), 0u);
    EXPECT_TRUE(fs::exists(logs.out.substr(0, logs.out.size() - 1)));
}

// An adapter that hands back what it sends: its copy of each request is
// passed over, so a read brings the very file a line without echo brings.
TEST_F(Vmrctl, ReadOnAnEchoingLineSavesTheSameFile)
{
    Start({"--set", "0x0111=3"});
    ASSERT_EQ(Ctl("read " + Line() + " -o plain.lod --name A").exitCode, 0);
    Start({"--set", "0x0111=3", "--echo"});
    for (const std::string echo : {"", " --echo auto", " --echo on"}) {
        const CtlResult read = Ctl("read " + Line() + echo + " -o echoed.lod --name A");
        ASSERT_EQ(read.exitCode, 0) << echo << "\n" << read.err;
        EXPECT_EQ(ReadWholeFile("echoed.lod"), ReadWholeFile("plain.lod")) << echo;
    }
}

// The adapter's copy of a write reads exactly like the meter's confirmation:
// a write counts only when a second copy comes, so a silent meter fails as it
// does without echo. A wrong --echo fails rather than crediting a copy.
TEST_F(Vmrctl, EchoIsLearntOrTakenAsToldAndNeverCreditedAsAnAnswer)
{
    struct Case {
        bool echoingLine;
        std::string echo;
        std::string command;
        int exitCode;
        std::string out;
    };
    const std::string setSilent = "set --port {} --address 9 0x0700 7";
    const Case cases[] = {
        {false, "", "set {} 0x0700 -4", 0, ""},
        {false, "", "get {} 0x0700", 0, "-4\n"},
        {false, "", setSilent, 1, ""},
        {true, "", "set {} 0x0700 -5", 0, ""},
        {true, "", "get {} 0x0700", 0, "-5\n"},
        {true, "", setSilent, 1, ""},
        {true, "--echo on", "set {} 0x0700 -6", 0, ""},
        {true, "--echo on", "get {} 0x0700", 0, "-6\n"},
        {true, "--echo on", setSilent, 1, ""},
        {true, "--echo off", "get {} 0x0700", 1, ""},
        {false, "--echo on", "get {} 0x0700", 1, ""},
        {false, "--echo on", "set {} 0x0700 1", 1, ""},
    };
    std::string silentFailure;
    std::optional<bool> lineEchoes;
    for (const Case& c : cases) {
        if (lineEchoes != c.echoingLine) {
            Start(c.echoingLine ? std::vector<std::string>{"--echo"} : std::vector<std::string>{});
            lineEchoes = c.echoingLine;
        }
        std::string words = c.command;
        const bool silent = words == setSilent;
        words.replace(words.find("{}"), 2, silent ? Port() : Line());
        const CtlResult run = Ctl(words + " " + c.echo);
        const std::string what = (c.echoingLine ? "echoing line: " : "plain line: ") + words + " " + c.echo;
        EXPECT_EQ(run.exitCode, c.exitCode) << what << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << what;
        if (!silent)
            continue;
        if (silentFailure.empty())
            silentFailure = run.err;
        EXPECT_EQ(run.err, silentFailure) << what;
    }
}

// A whole Write waits about a minute for the meter, so the file and the address
// are checked on a meter that refuses the setting mode; the Write itself is
// covered by the worker tests.
TEST_F(Vmrctl, WriteTakesTheFileAndAnAddressGivenOnTheLine)
{
    Start({"--address", "1", "--address", "2", "--fault", "0x0999:exception=4"});
    ASSERT_EQ(Ctl("read " + Line() + " -o meter.lod").exitCode, 0);  // the file says address 1
    sim_->ClearRequests();
    const CtlResult write = Ctl("write --port " + Port() + " --address 2 meter.lod");
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_EQ(write.err,
              "リセットモードへ移行できません\nmeter 2 refused register 0x0999: exception 4 (meter failure)\n");
    // The second refusal is the same frame as the first, so a resynchronising
    // read proves it: the leaving write is asked once more.
    const auto sent = sim_->OperationRequests();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[1], (RecordedRequest{2, 6, 0x0999, 1, true}));
    EXPECT_EQ(sent[2], (RecordedRequest{2, 6, 0x0999, 0, true})) << "a refused entry is left all the same";
    EXPECT_EQ(sent[3], sent[2]);
    EXPECT_EQ(Ctl("write --port " + Port() + " missing.lod").exitCode, 1);
}

// Only the address's low byte goes on the line: 257 would write meter 1, 0 every meter.
TEST_F(Vmrctl, WriteRefusesAFileAddressNoMeterHas)
{
    Start();
    for (const char* address : {"0", "256", "257", "-1"}) {
        Cglt30_loaderDoc doc("far", address);
        std::string error;
        ASSERT_TRUE(SaveDocumentFile(doc, "far.lod", error)) << error;
        const CtlResult write = Ctl("write --port " + Port() + " far.lod");
        EXPECT_EQ(write.exitCode, 2) << address;
        EXPECT_NE(write.err.find(std::string("address ") + address + " is outside 1..255"), std::string::npos)
            << write.err;
    }
    EXPECT_TRUE(Requests().empty());
}

// A damaged file can still be read and shown, but none of it reaches a meter:
// one line per field, with what it may be, and nothing sent, to one meter or a list.
TEST_F(Vmrctl, WriteRefusesAFileWithValuesOutsideTheirLists)
{
    Start();
    Cglt30_loaderDoc doc("damaged", "1");
    doc.doMode[0] = 20;
    doc.currentRange = 7;
    doc.diMode[0] = 9;
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(doc, "damaged.lod", error)) << error;
    for (const std::string address : {"1", "1,2"}) {
        const CtlResult write = Ctl("write --port " + Port() + " --address " + address + " damaged.lod");
        EXPECT_EQ(write.exitCode, 2) << address;
        EXPECT_EQ(write.err,
                  "vmr24ctl: write refused: currentRange = 7, allowed 0..5\n"
                  "vmr24ctl: write refused: doMode[0] = 20, allowed 0..13\n"
                  "vmr24ctl: write refused: diMode[0] = 9, allowed 0..4\n")
            << address;
    }
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(Ctl("show damaged.lod").exitCode, 0);
}

// On a terminal the bar's last state is what the user is left with.
TEST_F(Vmrctl, ProgressBarEndsFullOnSuccess)
{
    Start();
    SKIP_UNDER_WINE("a Windows program gets no terminal");
    const std::string command = CtlCommand() + " read " + Line() + " -o meter.lod";
    ASSERT_EQ(std::system(("script -qec '" + command + "' /dev/null >tty.txt").c_str()), 0);
    const std::string screen = ReadWholeFile("tty.txt");
    const std::size_t lastBar = screen.rfind("] ");
    ASSERT_NE(lastBar, std::string::npos) << screen;
    EXPECT_EQ(screen.substr(lastBar + 2, 4), "100%") << screen;
}

// A list on a terminal: beside each meter's bar, which meter of the list, how many are done, when it should end.
TEST_F(Vmrctl, AListOnATerminalShowsWhereTheLineStands)
{
    Start({"--address", "1", "--address", "2"});
    SKIP_UNDER_WINE("a Windows program gets no terminal");
    const std::string command = CtlCommand() + " read --port " + Port() + " --address 1-2 -o .";
    ASSERT_EQ(std::system(("script -qec '" + command + "' /dev/null >tty.txt").c_str()), 0);
    const std::string screen = ReadWholeFile("tty.txt");
    EXPECT_NE(screen.find("meter 1 of 2, 0 done"), std::string::npos) << screen;
    EXPECT_TRUE(std::regex_search(screen, std::regex("meter 2 of 2, 1 done, ends about [0-2][0-9]:[0-5][0-9]")))
        << screen;
}

TEST_F(Vmrctl, FailedReadSavesNoFile)
{
    Start({"--logging"});
    const CtlResult read = Ctl("read " + Line() + " -o meter.lod");
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_EQ(read.err, "ロギング処理中です\n");
    EXPECT_FALSE(fs::exists("meter.lod"));
}

// A save replaces only a file: a folder, a FIFO or a device node in the place
// of -o is left as it is, with the cause, for read and import alike.
TEST_F(Vmrctl, SavesOnlyOntoAFile)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(SaveSettingsAndTheirJson());
    const std::string notAFile = "デバイスや FIFO など、通常のファイルではありません";
    struct Target {
        std::string name;
        std::string cause;
        bool posixOnly;  // no such node in a Windows program's world
        std::function<bool(const fs::path&)> isStill;
    };
    std::vector<Target> targets{
        {"folder", "フォルダーです", false, [](const fs::path& p) { return fs::is_directory(p); }},
        {"fifo", notAFile, true, [](const fs::path& p) { return fs::is_fifo(p); }},
        {"fifo-link", notAFile, true, [](const fs::path& p) { return fs::is_symlink(p) && fs::is_fifo(p); }},
    };
    fs::create_directory("folder");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    fs::create_symlink("fifo", "fifo-link");
    // A device node of the test's own: a fault here must never replace one of the system's.
    if (geteuid() == 0 && mknod("full", S_IFCHR | 0600, makedev(1, 7)) == 0)
        targets.push_back({"full", notAFile, true, [](const fs::path& p) { return fs::is_character_file(p); }});
    for (const Target& target : targets) {
        if (kLauncher && target.posixOnly)
            continue;
        for (const std::string& command : {"read " + Line() + " -o ", std::string("import a.json -o ")}) {
            const CtlResult run = Ctl(command + target.name);
            EXPECT_EQ(run.exitCode, 1) << command << target.name;
            EXPECT_EQ(run.err, "ファイルを保存できません。\n" + target.name + "\n(" + target.cause + ")\n")
                << command << target.name;
            EXPECT_TRUE(target.isStill(target.name)) << command << target.name;
        }
    }
}

// A stop in the middle of a Write must not leave the meter in setting mode.
TEST_F(Vmrctl, InterruptedWriteLeavesTheSettingModeAndEndsWithAFailure)
{
    SKIP_UNDER_WINE("a POSIX signal to wine is no console control event of the Windows program");
    Start();
    ASSERT_EQ(Ctl("read --port " + Port() + " --address 1 -o meter.lod").exitCode, 0);
    for (const int signal : kStopSignals) {
        sim_->ClearRequests();
        const pid_t pid = SpawnCtl({"write", "--port", Port(), "meter.lod"});
        ASSERT_GT(pid, 0);
        AwaitRequests(3);
        kill(pid, signal);
        EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 1) << "stopped, not written: no success; " << signal;
        const std::vector<RecordedRequest> requests = sim_->Requests();
        ASSERT_GE(requests.size(), 4u) << signal;
        EXPECT_EQ(requests[1], (RecordedRequest{1, 6, 0x0999, 1, true})) << "after the status read";
        EXPECT_EQ(requests.back(), (RecordedRequest{1, 6, 0x0999, 0, true})) << signal;
        EXPECT_LT(requests.size(), 60u) << "the Write ended early; " << signal;
    }
}

// The adapter goes away in the middle of a list's write: each meter's line
// names the lost port, not a silent meter, and a meter that had begun to
// take the settings is to be written again.
TEST_F(Vmrctl, AnAdapterLostMidWriteIsNamedForEveryMeter)
{
    Start({"--address", "1", "--address", "2"});
    const pid_t pid = SpawnListWrite();
    ASSERT_GT(pid, 0);
    AwaitRequests(8);
    sim_->Stop();
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 1);
    const std::string out = Console("out.txt") + Console("err.txt");
    for (const char* meter : {"meter 1", "meter 2"})
        EXPECT_NE(out.find(std::string(meter) + " may be partly written; write it again once the port is back"),
                  std::string::npos)
            << out;
    EXPECT_EQ(out.find("did not answer"), std::string::npos) << out;
}

// The signal ends the whole list: the meters after the one at work are asked
// their status (the read that opens every operation) and nothing more.
TEST_F(Vmrctl, AStopSignalInAListStopsTheMetersAfterIt)
{
    Start({"--address", "1", "--address", "2", "--wire-time"});  // a Read of seconds, long enough to interrupt
    fs::create_directory("meters");
    const pid_t pid = SpawnCtl({"read", "--port", sim_->Path(), "--address", "1,2", "-o", "meters"});
    ASSERT_GT(pid, 0);
    AwaitRequests(3);
    kill(pid, SIGINT);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 1);
    const std::vector<RecordedRequest> requests = sim_->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_TRUE(
        std::ranges::all_of(requests, [](const RecordedRequest& r) { return r.slave != 2 || r.reg == 0x0110; }));
    EXPECT_FALSE(fs::exists("meters/VMR24_2.lod"));
}

// The requests of one meter, in order.
std::vector<RecordedRequest> MeterRequests(const std::vector<RecordedRequest>& requests, std::uint8_t slave)
{
    std::vector<RecordedRequest> mine;
    std::ranges::copy_if(requests, std::back_inserter(mine),
                         [slave](const RecordedRequest& r) { return r.slave == slave; });
    return mine;
}

// A stop while the meters of a list are being written ends every meter's Write
// as a stopped Write ends: each leaves the setting mode.
TEST_F(Vmrctl, AStopSignalEndsEveryMetersWriteOfAList)
{
    SKIP_UNDER_WINE("a POSIX signal to wine is no console control event of the Windows program");
    Start({"--address", "1", "--address", "2"});
    const pid_t pid = SpawnListWrite();
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto inSettingMode = [&](std::uint8_t meter) { return MeterRequests(sim_->Requests(), meter).size() >= 3; };
    while (!(inSettingMode(1) && inSettingMode(2)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGINT);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 1);
    const std::string stopped = ": 異常終了しました\n   stopped on request before the end\n";
    const std::string out = Console("out.txt");
    for (const char* meter : {"1", "2"})
        EXPECT_NE(out.find(meter + stopped), std::string::npos) << out;
    for (const std::uint8_t meter : {std::uint8_t{1}, std::uint8_t{2}}) {
        const std::vector<RecordedRequest> requests = MeterRequests(sim_->Requests(), meter);
        ASSERT_GE(requests.size(), 3u) << int{meter};
        EXPECT_EQ(requests[1], (RecordedRequest{meter, 6, 0x0999, 1, true}));
        EXPECT_EQ(requests.back(), (RecordedRequest{meter, 6, 0x0999, 0, true})) << int{meter};
        EXPECT_EQ(std::ranges::count(requests, RecordedRequest{meter, 6, 0x0999, 0, true}), 1) << int{meter};
        EXPECT_LT(requests.size(), 60u) << "the Write ended early; meter " << int{meter};
    }
}

// A reader that goes away (| head) stops a Write as a stop signal does, here
// once meters are in the setting mode (the status reads of the five come first,
// ten lines): the writes into the closed pipe fail, and each meter leaves it.
TEST_F(Vmrctl, AClosedPipeStopsAWriteAndLeavesTheSettingMode)
{
    SKIP_UNDER_WINE("wine reports a write into a closed pipe as EINVAL, not as the broken pipe it is");
    Start({"--address", "1", "--address", "2", "--address", "3", "--address", "4", "--address", "5"});
    ASSERT_EQ(Ctl("read " + Line() + " -o meter.lod").exitCode, 0);
    for (const std::string meters : {"", " --address 1-5"}) {
        sim_->ClearRequests();
        const std::string command = "(" + CtlCommand() + " write --port " + Port() + meters +
            " meter.lod --traffic 2>&1; echo $? >status.txt) | head -15 >out.txt";
        ASSERT_EQ(std::system(command.c_str()), 0) << meters;
        EXPECT_EQ(ReadWholeFile("status.txt"), "1\n") << "stopped, not killed, not written;" << meters;
        const std::vector<RecordedRequest> requests = sim_->Requests();
        int inSettingMode = 0;
        for (std::uint8_t meter = 1; meter <= 5; ++meter) {
            const std::vector<RecordedRequest> mine = MeterRequests(requests, meter);
            if (std::ranges::count(mine, RecordedRequest{meter, 6, 0x0999, 1, true}) == 0)
                continue;
            ++inSettingMode;
            EXPECT_EQ(mine.back(), (RecordedRequest{meter, 6, 0x0999, 0, true})) << int{meter} << meters;
            EXPECT_LT(mine.size(), 60u) << "the Write ended early; meter " << int{meter} << meters;
        }
        EXPECT_GT(inSettingMode, 0) << meters;
    }
}

#ifdef VMR24CTL_LAUNCHER
// The Windows COM port under the fault table that the document tests run
// natively (LateReplies): a whole read through late and doubled replies saves
// the file a prompt meter gives, no reply landing in another register.
struct LateRead {
    const char* name;
    std::vector<std::string> lateness;
};

void PrintTo(const LateRead& c, std::ostream* os) { *os << c.name; }

class LateReads : public Vmrctl, public testing::WithParamInterface<LateRead> {};

TEST_P(LateReads, SaveTheFileOfAPromptMeter)
{
    Start({"--set", "0x0111=3"});
    const CtlResult prompt = Ctl("read " + Line() + " -o prompt.lod");
    ASSERT_EQ(prompt.exitCode, 0) << prompt.err;
    // At the wire's pace, so the reader already waits for its next reply when a late one comes.
    std::vector<std::string> lateMeter{"--set", "0x0111=3", "--wire-time"};
    lateMeter.insert(lateMeter.end(), GetParam().lateness.begin(), GetParam().lateness.end());
    Start(lateMeter);
    const CtlResult late = Ctl("read " + Line() + " -o late.lod");
    ASSERT_EQ(late.exitCode, 0) << late.err;
    EXPECT_EQ(ReadWholeFile("late.lod"), ReadWholeFile("prompt.lod"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LateReads,
    testing::Values(LateRead{"OneRegisterLateByUpToTwoSeconds", {"--fault", "0x0114:delay=500-2000"}},
                    LateRead{"TenPercentLateByHalfASecond", {"--fault-rate", "0.1:delay=500-650", "--seed", "3"}},
                    LateRead{"RepliesSentTwiceSoonAfter", {"--fault-rate", "0.05:dup=1-30", "--seed", "12"}},
                    LateRead{"RepliesSentTwiceLater", {"--fault-rate", "0.03:dup=1-400", "--seed", "11"}}),
    [](const testing::TestParamInfo<LateRead>& test) { return std::string(test.param.name); });
#endif

// The requests of one meter, as if they had gone to `slave`.
std::vector<RecordedRequest> AsSentTo(std::vector<RecordedRequest> requests, std::uint8_t slave)
{
    for (RecordedRequest& r : requests)
        r.slave = slave;
    return requests;
}

// How long a meter must be left alone after it has taken a write: 500 ms after
// a product setting, 200 ms after any other setting, nothing after the status
// read, the selectors, the setting mode and the logging switch.
int MeterPauseMs(const RecordedRequest& r)
{
    static const std::set<std::uint16_t> product{0x0701, 0x0705, 0x0706, 0x0707, 0x0708, 0x0709,
                                                 0x0611, 0x0700, 0x0702, 0x070A, 0x070B, 0x070C};
    static const std::set<std::uint16_t> noPause{0x0110, 0x0800, 0x0801, 0x0999, 0x0640};
    if (r.function != 6 || noPause.contains(r.reg))
        return 0;
    return product.contains(r.reg) ? 500 : 200;
}

// A whole Write waits about a minute for its meter: the meters of a list share
// that minute, the line carrying one meter's exchanges while the others wait.
TEST_F(Vmrctl, ListWriteInterleavesTheMetersEachGettingASingleWriteWithItsPauses)
{
    // Meter 2 refuses an output setting; meter 3 is on no line.
    Start({"--address", "1", "--address", "2", "--address", "4", "--fault", "2@0x050D:exception=3"});
    Cglt30_loaderDoc settings("template", "9");
    settings.wiringSystem = 3;
    settings.doMode[1] = 4;
    settings.logKind = 2;
    settings.tsEnable[2] = 1;
    settings.tsEndTime[2][15] = 0x0C1E;
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(settings, "template.lod", error)) << error;

    // The references: the same file written to meters 1 and 2 by one Write each, its waits skipped.
    ASSERT_TRUE(LoadDocumentFile(*doc_, "template.lod", error)) << error;
    std::map<std::uint8_t, std::vector<RecordedRequest>> single;
    for (const std::uint8_t meter : {std::uint8_t{1}, std::uint8_t{2}}) {
        sim_->ClearRequests();
        doc_->commAddress = meter;
        EXPECT_EQ(WriteWorker(*doc_), meter == 1 ? 0u : 0x0003050Du);
        single[meter] = sim_->OperationRequests();
    }
    sim_->ClearRequests();

    const CtlResult write = Ctl("write --port " + Port() + " --address 1-4 template.lod");
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_EQ(write.out,
              "3: 異常終了しました\n"
              "   meter 3 did not answer\n"
              "2: 異常応答 (3) : アドレス = 0x50d\n"
              "   meter 2 refused register 0x050D: exception 3 (value not allowed)\n"
              "1: 正常終了しました\n"
              "4: 正常終了しました\n"
              "\n"
              "address  result\n"
              "      1  ok\n"
              "      2  failed  異常応答 (3) : アドレス = 0x50d\n"
              "      3  failed  異常終了しました\n"
              "      4  ok\n"
              "4 meters: 2 succeeded, 2 failed\n");
    EXPECT_EQ(write.err, "vmr24ctl: 2 of 4 meters failed\n");

    const std::vector<RecordedRequest> sent = sim_->OperationRequests();
    EXPECT_EQ(MeterRequests(sent, 1), single[1]);
    EXPECT_EQ(MeterRequests(sent, 2), single[2]) << "the failed Write left the setting mode and ended";
    EXPECT_EQ(MeterRequests(sent, 3), (std::vector<RecordedRequest>{{3, 3, 0x0110, 1, false}}));
    EXPECT_EQ(MeterRequests(sent, 4), AsSentTo(single[1], 4));
    const auto firstOf4 = std::ranges::find(sent, std::uint8_t{4}, &RecordedRequest::slave);
    const auto lastOf1 = std::ranges::find(sent.rbegin(), sent.rend(), std::uint8_t{1}, &RecordedRequest::slave);
    EXPECT_LT(firstOf4 - sent.begin(), sent.rend() - lastOf1) << "meter 4's Write began only after meter 1's";

    // Each meter was left alone for its pause after every reply, whatever the others got meanwhile.
    std::map<std::uint8_t, TimedRequest> previous;
    for (const TimedRequest& timed : sim_->TimedRequests()) {
        const RecordedRequest& r = timed.request;
        if (const auto before = previous.find(r.slave); before != previous.end()) {
            const RecordedRequest& last = before->second.request;
            const bool refused = last.slave == 2 && last.reg == 0x050D;
            EXPECT_GE(timed.arrivedUs - before->second.repliedUs, (refused ? 0 : MeterPauseMs(last)) * 1000LL)
                << "meter " << int{r.slave} << ": " << r << " after " << last;
        }
        previous[r.slave] = timed;
    }
}

TEST_F(Vmrctl, ListReadSavesEachMeterInsideTheFolder)
{
    Start({"--address", "1", "--address", "2", "--set", "2@0x0111=3"});
    fs::create_directory("meters");
    const CtlResult read = Ctl("read --port " + Port() + " --address 2,1,3 -o meters --name ../{address}x");
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_EQ(read.out.substr(0, read.out.find("\n\n")),
              "2: 正常終了しました  meters/.._2x.lod\n"
              "1: 正常終了しました  meters/.._1x.lod\n"
              "3: 異常終了しました\n"
              "   meter 3 did not answer");
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator("."))
        if (entry.path().extension() == ".lod")
            files.insert(entry.path().lexically_normal().string());
    EXPECT_EQ(files, (std::set<std::string>{"meters/.._1x.lod", "meters/.._2x.lod"}));
    for (const auto& [file, name, wiring] :
         {std::tuple{"meters/.._1x.lod", "../1x", 1}, {"meters/.._2x.lod", "../2x", 3}}) {
        Cglt30_loaderDoc doc;
        std::string error;
        ASSERT_TRUE(LoadDocumentFile(doc, file, error)) << error;
        EXPECT_EQ(doc.deviceName, name);
        EXPECT_EQ(doc.wiringSystem, wiring);
    }

    const CtlResult named = Ctl("read --port " + Port() + " --address 1-2 -o meters");
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_TRUE(fs::exists("meters/VMR24_1.lod") && fs::exists("meters/VMR24_2.lod"));
    const CtlResult noFolder = Ctl("read --port " + Port() + " --address 1-2 -o missing");
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_EQ(noFolder.err, "vmr24ctl: -o missing: No such file or directory\n");
}

TEST_F(Vmrctl, ListLogsGiveEachMeterItsFile)
{
    Start({"--address", "1", "--address", "2", "--log-records", "2"});
    const CtlResult logs = Ctl("logs --port " + Port() + " --address 1-2 --dir logs");
    ASSERT_EQ(logs.exitCode, 0) << logs.err;
    const std::regex line(R"(([12]): 正常終了しました  (logs/.*/VMR24_\1_.*_log\.csv))");
    std::istringstream lines(logs.out);
    for (const char* address : {"1", "2"}) {
        std::string text;
        std::smatch match;
        ASSERT_TRUE(std::getline(lines, text) && std::regex_match(text, match, line)) << logs.out;
        EXPECT_EQ(match[1], address);
        EXPECT_TRUE(fs::exists(match[2].str())) << text;
    }
}

// --traffic shows every frame as it passes and --stats counts what came of
// the exchanges: every request the meter got is a line and a count, and late,
// doubled, refused and missing replies each land in their own counter.
TEST_F(Vmrctl, TrafficAndStatisticsAccountForEveryFrame)
{
    struct Case {
        const char* what;
        std::vector<std::string> meter;
        std::string command;
        int exitCode;
        std::string shownFrame;  // a meaning that must be among the frames
        // time-outs, damaged, exceptions, retries, late replies drained
        std::array<int, 5> counts;
    };
    constexpr int kSome = -1;  // at least one
    constexpr int kAny = -2;
    const Case cases[] = {
        {"a prompt meter", {"--set", "0x0111=3"}, "read {} -o m.lod", 0, "read 0x0111 → 3", {0, 0, 0, 0, 0}},
        {"a refused register", {}, "get {} 0x0123", 1, "exception 2", {0, 0, 1, 0, 0}},
        {"a silent meter", {}, "get --port {port} --address 9 0x0111", 1, "no reply after", {6, 0, 0, 4, 0}},
        {"a reply late by up to 2 s",
         {"--set", "0x0111=3", "--wire-time", "--fault", "0x0114:delay=500-2000"},
         "read {} -o m.lod",
         0,
         "late reply drained",
         {kSome, 0, 0, kSome, kSome}},
        {"replies sent twice",
         {"--set", "0x0111=3", "--wire-time", "--fault-rate", "0.05:dup=1-30", "--seed", "12"},
         "read {} -o m.lod",
         0,
         "late reply drained",
         {0, 0, 0, kAny, kSome}},
    };
    const std::regex statistics(R"((\d+) requests, (\d+) replies, (\d+) time-outs, (\d+) damaged, (\d+) exceptions, )"
                                R"((\d+) retries, (\d+) late replies drained(, rtt [0-9.]+/[0-9.]+/[0-9.]+ ms)?\n$)");
    for (const Case& c : cases) {
        Start(c.meter);
        std::string words = std::regex_replace(c.command, std::regex("\\{\\}"), Line());
        words = std::regex_replace(words, std::regex("\\{port\\}"), Port());
        const CtlResult run = Ctl(words + " --traffic --stats");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
        std::smatch counted;
        ASSERT_TRUE(std::regex_search(run.err, counted, statistics)) << c.what << "\n" << run.err;
        const auto requests = std::stoul(counted[1]);
        EXPECT_EQ(requests, Requests().size()) << c.what;
        EXPECT_EQ(static_cast<std::size_t>(std::count(run.err.begin(), run.err.end(), '>')), requests) << c.what;
        EXPECT_NE(run.err.find(c.shownFrame), std::string::npos) << c.what << "\n" << run.err;
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            const auto seen = std::stoi(counted[i + 3]);
            EXPECT_TRUE(c.counts[i] == kAny || (c.counts[i] == kSome ? seen >= 1 : seen == c.counts[i]))
                << c.what << ": " << i << " in " << counted[0];
        }
        if (c.counts[0] == 0 && c.counts[4] == 0) {
            EXPECT_EQ(std::stoul(counted[2]), requests) << c.what << ": " << counted[0];
        }
    }
}

}  // namespace

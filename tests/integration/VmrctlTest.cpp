// vmr24ctl as a user runs it, against the simulator.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "ReadWholeFile.h"
#include "DocumentOnSimulator.h"
#include "FakeSysfs.h"
#include "SpawnWithOutput.h"
#include "TemporaryFolder.h"
#include "document/DocumentFile.h"
#include "document/ParameterList.h"
#include "document/ShiftJis.h"
#include "operations/Workers.h"
#include "serial/exchange/comm.h"

#ifdef VMR24CTL_LAUNCHER
#include "WineComPort.h"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct CtlResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// vmr24ctl itself, or the Windows build's run through its launcher (wine).
#ifdef VMR24CTL_LAUNCHER
constexpr const char* kLauncher = VMR24CTL_LAUNCHER;
#else
constexpr const char* kLauncher = nullptr;
#endif

std::string CtlCommand() { return kLauncher ? std::string(kLauncher) + " " + VMR24CTL_EXECUTABLE : VMR24CTL_EXECUTABLE; }

// For what a Windows program under wine cannot do as on Windows or Linux.
#define SKIP_UNDER_WINE(reason)                                                                                        \
    if (kLauncher)                                                                                                     \
    GTEST_SKIP() << "under wine: " << reason

// What the command printed. A Windows console program ends its lines with
// CR LF and joins paths with backslashes, as its platform does; the texts are
// compared without.
std::string Console(const fs::path& path)
{
    std::string text = ReadWholeFile(path);
    if (kLauncher) {
        text = std::regex_replace(text, std::regex("\r\n"), "\n");
        std::ranges::replace(text, '\\', '/');
    }
    return text;
}

// The system's words for a device path that does not exist, and for a folder
// opened as a device (wine's, in English, for the Windows build).
const std::string kNoDevice = kLauncher ? "Path not found" : "No such file or directory";
const std::string kFolderAsDevice = kLauncher ? "Access denied" : "Is a directory";

class Vmrctl : public DocumentOnSimulator {
protected:
    // Runs vmr24ctl in the private working directory; arguments are plain words.
    // `runAs` goes before the program, such as a command that runs it as another user.
    CtlResult Ctl(const std::string& arguments, const std::string& runAs = {})
    {
        const std::string command = runAs + CtlCommand() + " " + arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Console("out.txt"), Console("err.txt")};
    }

    std::string Line() { return "--port " + Port() + " --address 1"; }

    // a.lod with a new document's settings, and a.json as show --json gives them.
    void SaveSettingsAndTheirJson()
    {
        Cglt30_loaderDoc settings("A", "1");
        std::string error;
        ASSERT_TRUE(SaveDocumentFile(settings, "a.lod", error)) << error;
        std::ofstream("a.json", std::ios::binary) << Ctl("show --json a.lod").out;
    }

    // The simulator's line as vmr24ctl names it; for the Windows build a COM
    // port that the wine prefix maps to the simulator's pseudo-terminal.
    std::string Port()
    {
#ifdef VMR24CTL_LAUNCHER
        if (sim_->Path().rfind("tcp:", 0) != 0) {
            if (!comPort_ || comPortDevice_ != sim_->Path()) {
                comPort_.reset();
                comPort_.emplace(sim_->Path());
                comPortDevice_ = sim_->Path();
            }
            return comPort_->Name();
        }
#endif
        return sim_->Path();
    }

private:
#ifdef VMR24CTL_LAUNCHER
    std::optional<WineComPort> comPort_;
    std::string comPortDevice_;
#endif
};

// Bad arguments give exit 2, the reason on one line and where the command's
// usage is, not the whole usage text.
void ExpectUsageError(const CtlResult& run, const std::string& words)
{
    static const std::set<std::string> commands{"get",  "set",  "read", "write", "logs",   "show",
                                                "monitor", "scan", "diff", "edit", "import"};
    const std::string first = words.substr(0, words.find(' '));
    const std::string help = commands.count(first) ? "see vmr24ctl " + first + " --help\n" : "see vmr24ctl --help\n";
    EXPECT_EQ(run.exitCode, 2) << words;
    EXPECT_EQ(run.err.rfind("vmr24ctl: ", 0), 0u) << words << "\n" << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << words << "\n" << run.err;
    EXPECT_TRUE(run.err.ends_with(help)) << words << "\n" << run.err;
}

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
              {1, 3, 0x8000, 1, true}, 1},
             {"get " + Line() + " 0x8001",
              "異常応答 (4) : アドレス = 0x8001\nmeter 1 refused register 0x8001: exception 4 (meter failure)\n",
              {1, 3, 0x8001, 1, true}, 1},
             {"set " + Line() + " 0xFFFF 7",
              "異常応答 (2) : アドレス = 0xffff\nmeter 1 refused register 0xFFFF: exception 2 (no such register)\n",
              {1, 6, 0xFFFF, 7, true}, 1},
             {"set " + Line() + " 0xC000 7", "無応答 : アドレス = 0xc000\nmeter 1 did not answer register 0xC000\n",
              {1, 6, 0xC000, 7, false}, 5},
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
    const std::vector<std::string> lateOnce{"--set", "0x0611=1", "--fault", "0x0611:delay=300:1", "--fault",
                                            "0x0700:silent"};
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
    EXPECT_TRUE(std::regex_match(late.err, std::regex("異常終了しました\nmeter 1 answers late \\(up to 3[0-9]{2} ms "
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
    fs::permissions(device, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::group_write);
    const CtlResult run = Ctl("get --port " + device.string() + " --address 1 0x0110", "setpriv --reuid=65534 --regid=65534 --clear-groups ");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "異常終了しました\n" + device.string() + ": Permission denied — the user must be in the dialout group\n");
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
    EXPECT_EQ(write.err, "リセットモードへ移行できません\nmeter 2 refused register 0x0999: exception 4 (meter failure)\n");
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

// Live values held still, one of each kind of text: a number of every decimal
// count, a negative one, and an under- and overrange marker.
const std::vector<std::string> kSteadyMeters{
    "--address", "1",
    "--address", "2",
    "--set",     "0x0100=1234",
    "--set",     "0x0101=-120",
    "--set",     "0x0102=10500",
    "--set",     "0x0103=10400",
    "--set",     "0x0104=0x80000000",
    "--set",     "0x0105=2001",
    "--set",     "0x0106=2003",
    "--set",     "0x0107=0x7FFFFFFF",
    "--set",     "0x0108=98",
    "--set",     "0x0109=500",
    "--set",     "0x010A=12345",
    "--set",     "0x010B=1",
    "--set",     "2@0x010A=20000",
};

const char* const kFailedLine = "ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR";

// stdout after its header line: each reading without its time, which is checked apart.
std::vector<std::string> Readings(const std::string& out)
{
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("time,address,energy,unit,", 0), 0u) << line;
    std::vector<std::string> readings;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line.substr(0, 20), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d,)"))) << line;
        readings.push_back(line.substr(20));
    }
    return readings;
}

// The monitor files under a folder, by device name.
std::map<std::string, std::string> MonitorFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    const std::regex name(R"((.*)_\d\d-\d\d-\d\d\.csv)");
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        if (entry.is_regular_file() && std::regex_match(file, match, name)) {
            EXPECT_TRUE(
                std::regex_match(entry.path().parent_path().filename().string(), std::regex(R"(20\d\d-\d\d-\d\d)")));
            files[match[1]] = ReadWholeFile(entry.path());
        }
    }
    return files;
}

// A monitor file's rows after its title line, each without its time stamp.
std::vector<std::string> Rows(const std::string& file)
{
    static const std::string titles =
        Utf8ToCp932("時間[年/月/日 時:分:秒],積算電力[kWh/MWh],積算電力単位[0:kWh/1:MWh],有効電力[kW], 無効電力[kvar],"
                    "Ｒ相電流[A],Ｓ相電流[A],Ｔ相電流[A],Ｒ相電圧[V],Ｓ相電圧[V],Ｔ相電圧[V],力率,電源周波数[Hz],"
                    "二酸化炭素排出量[kg]\r\n")
            .value();
    EXPECT_EQ(titles.substr(0, 5), "\x8E\x9E\x8A\xD4[");  // 時間[ in CP932
    EXPECT_EQ(file.substr(0, titles.size()), titles);
    std::vector<std::string> rows;
    for (std::size_t start = titles.size(); start < file.size();) {
        const std::size_t end = file.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a row without its line end";
        if (end == std::string::npos)
            break;
        const std::string row = file.substr(start, end - start);
        EXPECT_TRUE(std::regex_match(row.substr(0, 20), std::regex(R"(20\d\d/\d\d/\d\d \d\d:\d\d:\d\d,)"))) << row;
        rows.push_back(row.substr(20));
        start = end + 2;
    }
    return rows;
}

TEST_F(Vmrctl, MonitorPrintsEveryReadingAndSavesEachMeterToItsFile)
{
    Start(kSteadyMeters);
    fs::create_directory("csv");
    // Meter 3 is on no line: its readings fail, and so does the run, which says how each meter fared.
    const CtlResult run = Ctl("monitor --port " + Port() + " --address 1,2,3 --count 2 --csv csv");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "vmr24ctl: meter 1 (VMR24_1): 2 readings, 0 failures\n"
              "vmr24ctl: meter 2 (VMR24_2): 2 readings, 0 failures\n"
              "vmr24ctl: meter 3 (VMR24_3): 0 readings, 2 failures, never answered\n"
              "vmr24ctl: 1 of 3 meters gave no reading\n");
    const std::string one = "1,1234.5,kWh,12.34,-1.20,10.500,10.400,LLLL,200.1,200.3,HHHH,0.98,50.0,466.641";
    const std::string two = "2,2000.0,kWh,12.34,-1.20,10.500,10.400,LLLL,200.1,200.3,HHHH,0.98,50.0,756.000";
    const std::string three = std::string("3,") + kFailedLine;
    EXPECT_EQ(Readings(run.out), (std::vector<std::string>{one, two, three, one, two, three}));

    const auto files = MonitorFiles("csv");
    ASSERT_EQ(files.size(), 3u);
    const std::string marked = ",-2147483648,200.1,200.3,2147483647,0.98,50.0,";
    const std::string rowOne = "1234.5,0,12.34,-1.20,10.500,10.400" + marked + "466.641,";
    const std::string rowTwo = "2000.0,0,12.34,-1.20,10.500,10.400" + marked + "756.000,";
    std::string failed = "-2147483648,0";
    for (int field = 0; field < 11; ++field)
        failed += ",-2147483648";
    EXPECT_EQ(Rows(files.at("VMR24_1")), (std::vector<std::string>{rowOne, rowOne}));
    EXPECT_EQ(Rows(files.at("VMR24_2")), (std::vector<std::string>{rowTwo, rowTwo}));
    EXPECT_EQ(Rows(files.at("VMR24_3")), (std::vector<std::string>{failed + ",", failed + ","}));
}

// The file gives the meter its name, address, CO2 coefficient and, when the
// meter has no decimal counts, the currents' decimals.
TEST_F(Vmrctl, MonitorTakesTheMeterFromASettingsFile)
{
    std::vector<std::string> withoutDecimalCounts = kSteadyMeters;
    withoutDecimalCounts.insert(withoutDecimalCounts.end(), {"--fault", "0x1999:exception=2"});
    Start(withoutDecimalCounts);
    Cglt30_loaderDoc doc("工場A", "2");
    doc.co2Coefficient = 1000;
    doc.decimalPoint = 2;
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(doc, "meter.lod", error)) << error;
    fs::create_directory("csv");
    const CtlResult run = Ctl("monitor --port " + Port() + " --settings meter.lod --count 1 --csv csv");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> readings = Readings(run.out);
    ASSERT_EQ(readings.size(), 1u);
    std::vector<std::string> fields;
    std::istringstream reading(readings[0]);
    for (std::string field; std::getline(reading, field, ',');)
        fields.push_back(field);
    ASSERT_EQ(fields.size(), 14u) << readings[0];
    EXPECT_EQ(fields[0], "2");
    EXPECT_EQ(fields[5], "105.00");     // current R
    EXPECT_EQ(fields[13], "2000.000");  // CO2 of 2000.0 kWh at 1 kg/kWh
    EXPECT_EQ(MonitorFiles("csv").count("工場A"), 1u);
}

// Runs vmr24ctl in the background, its output into files of the working
// directory (out.txt and err.txt, their names after `prefix`).
pid_t SpawnCtl(const std::vector<std::string>& words, const std::string& prefix = {})
{
    std::vector<std::string> arguments{VMR24CTL_EXECUTABLE};
    if (kLauncher)
        arguments.insert(arguments.begin(), kLauncher);
    arguments.insert(arguments.end(), words.begin(), words.end());
    return SpawnWithOutput(arguments, prefix + "out.txt", prefix + "err.txt");
}

// Waits for the process to end, at most the given time; -1 when it did not.
int WaitForExit(pid_t pid, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every signal that asks a command to end: Ctrl+C, kill, a closed terminal or
// dropped SSH session, Ctrl+Backslash.
constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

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
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (sim_->Requests().size() < 3 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(pid, signal);
        EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 1) << "stopped, not written: no success; " << signal;
        const std::vector<RecordedRequest> requests = sim_->Requests();
        ASSERT_GE(requests.size(), 4u) << signal;
        EXPECT_EQ(requests[1], (RecordedRequest{1, 6, 0x0999, 1, true})) << "after the status read";
        EXPECT_EQ(requests.back(), (RecordedRequest{1, 6, 0x0999, 0, true})) << signal;
        EXPECT_LT(requests.size(), 60u) << "the Write ended early; " << signal;
    }
}

// The signal ends the whole list: the meters after the one at work are asked
// their status (the read that opens every operation) and nothing more.
TEST_F(Vmrctl, AStopSignalInAListStopsTheMetersAfterIt)
{
    Start({"--address", "1", "--address", "2", "--wire-time"});  // a Read of seconds, long enough to interrupt
    fs::create_directory("meters");
    const pid_t pid = SpawnCtl({"read", "--port", sim_->Path(), "--address", "1,2", "-o", "meters"});
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sim_->Requests().size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
    std::ranges::copy_if(requests, std::back_inserter(mine), [slave](const RecordedRequest& r) { return r.slave == slave; });
    return mine;
}

// A stop while the meters of a list are being written ends every meter's Write
// as a stopped Write ends: each leaves the setting mode.
TEST_F(Vmrctl, AStopSignalEndsEveryMetersWriteOfAList)
{
    SKIP_UNDER_WINE("a POSIX signal to wine is no console control event of the Windows program");
    Start({"--address", "1", "--address", "2"});
    ASSERT_EQ(Ctl("read --port " + Port() + " --address 1 -o meter.lod").exitCode, 0);
    sim_->ClearRequests();
    const pid_t pid = SpawnCtl({"write", "--port", Port(), "--address", "1-2", "meter.lod"});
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

// With an hour between cycles, only a wait that wakes on the signal ends in time.
TEST_F(Vmrctl, MonitorEndsOnAStopSignalWithItsFilesWhole)
{
    SKIP_UNDER_WINE("a POSIX signal to wine is no console control event of the Windows program");
    Start(kSteadyMeters);
    for (const int signal : kStopSignals) {
        const fs::path folder = "csv" + std::to_string(signal);
        fs::create_directory(folder);
        const pid_t pid = SpawnCtl(
            {"monitor", "--port", Port(), "--address", "1,2", "--interval", "3600000", "--csv", folder.string()});
        ASSERT_GT(pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The header line and two readings.
        while (std::ranges::count(Console("out.txt"), '\n') < 3 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(pid, signal);
        EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 0) << signal << " " << Console("err.txt");
        EXPECT_EQ(Readings(Console("out.txt")).size(), 2u) << signal;
        const auto files = MonitorFiles(folder);
        ASSERT_EQ(files.size(), 2u) << signal;
        for (const auto& [name, file] : files)
            EXPECT_EQ(Rows(file).size(), 1u) << name << " " << signal;
    }
}

// A reader that has read enough ends the run: quietly, with the files closed.
TEST_F(Vmrctl, MonitorEndsQuietlyWhenItsReaderGoesAway)
{
    SKIP_UNDER_WINE("wine reports a write into a closed pipe as EINVAL, not as the broken pipe it is");
    Start(kSteadyMeters);
    fs::create_directory("csv");
    const std::string command = "(" + CtlCommand() + " monitor --port " + Port() +
        " --address 1 --count 20 --csv csv 2>err.txt; echo $? >status.txt) | head -2 >out.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadWholeFile("status.txt"), "0\n");
    EXPECT_EQ(Console("err.txt"), "");
    EXPECT_EQ(Readings(Console("out.txt")).size(), 1u);
    const auto files = MonitorFiles("csv");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_FALSE(Rows(files.begin()->second).empty());
}

// The system clock in nanoseconds, as the line protocol counts time.
long long NanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Line-protocol lines without their time stamps, which must lie in [from, to].
std::vector<std::string> InfluxPoints(const std::string& lines, long long from, long long to)
{
    std::vector<std::string> points;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        const std::size_t blank = line.rfind(' ');
        const long long time = blank == std::string::npos ? 0 : std::stoll(line.substr(blank + 1));
        EXPECT_TRUE(from <= time && time <= to) << line;
        points.push_back(line.substr(0, blank));
    }
    return points;
}

// The lines carry the numbers the CSV rows show, with tags that the protocol
// reads back as the names given.
TEST_F(Vmrctl, MonitorWritesInfluxLinesWithTheMetersValues)
{
    Start(kSteadyMeters);
    const auto tags = [this](const std::string& address, const std::string& name) {
        return "vmr24,address=" + address + ",line=" + Port() + ",name=" + name;
    };
    const auto point = [&tags](const std::string& address, const std::string& name, const std::string& energy,
                               const std::string& co2) {
        return tags(address, name) + " energy_kwh=" + energy +
            ",active_power_kw=12.34,reactive_power_kvar=-1.20,current_r_a=10.500,current_s_a=10.400,"
            "voltage_r_v=200.1,voltage_s_v=200.3,power_factor=0.98,frequency_hz=50.0,co2_kg=" +
            co2 + ",up=1i";
    };
    const std::vector<std::string> expected{
        point("1", "main\\ feeder", "1234.5", "466.641"),
        point("2", "pump\\=2", "2000.0", "756.000"),
        tags("3", "spare") + " up=0i",
    };
    const std::string monitor = "monitor --port " + Port() + " --address 1,2,3 --name 'main feeder,pump=2,spare' --count 1";
    const long long before = NanosecondsNow();
    const CtlResult onStdout = Ctl(monitor + " --influx -");
    EXPECT_EQ(onStdout.exitCode, 1) << "meter 3 never answered";
    // Console() would turn the escapes' backslashes into slashes for the Windows build.
    const std::string lines = std::regex_replace(ReadWholeFile("out.txt"), std::regex("\r\n"), "\n");
    EXPECT_EQ(InfluxPoints(lines, before, NanosecondsNow()), expected);

    // Into a file, appended to, while stdout keeps the CSV rows.
    std::ofstream("readings.influx") << "vmr24,address=9 up=0i 1\n";
    const long long start = NanosecondsNow();
    const CtlResult intoFile = Ctl(monitor + " --influx readings.influx");
    EXPECT_EQ(Readings(intoFile.out).size(), 3u);
    const std::string file = ReadWholeFile("readings.influx");
    const std::string earlier = "vmr24,address=9 up=0i 1\n";
    ASSERT_EQ(file.substr(0, earlier.size()), earlier);
    EXPECT_EQ(InfluxPoints(file.substr(earlier.size()), start, NanosecondsNow()), expected);
}

// A file that cannot take the lines ends the run with the cause; a stop closes it whole.
TEST_F(Vmrctl, MonitorInfluxFileFailsWithItsCauseAndStopsWhole)
{
    SKIP_UNDER_WINE("a POSIX signal to wine is no console control event of the Windows program");
    Start(kSteadyMeters);
    const std::string monitor = "monitor --port " + Port() + " --address 1 --count 1";
    const CtlResult full = Ctl(monitor + " --influx /dev/full");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "vmr24ctl: cannot write the readings to /dev/full: No space left on device\n");
    const CtlResult missing = Ctl(monitor + " --influx nowhere/readings.influx");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "vmr24ctl: --influx nowhere/readings.influx: No such file or directory\n");
    EXPECT_EQ(missing.out, "") << "refused before the line was opened";

    const pid_t pid = SpawnCtl({"monitor", "--port", Port(), "--address", "1,2", "--interval", "3600000", "--influx",
                                "readings.influx"});
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::ranges::count(Console("out.txt"), '\n') < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 0) << Console("err.txt");
    const std::string lines = ReadWholeFile("readings.influx");
    EXPECT_EQ(std::ranges::count(lines, '\n'), 2) << lines;
    EXPECT_TRUE(lines.ends_with("\n")) << lines;
}

// While one program holds the port, a second is kept off it and says why.
// Waits until a monitor started in the background has its header line and a
// reading out: its port is open.
void WaitForAReading(const std::string& outputFile)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::ranges::count(Console(outputFile), '\n') < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// A lock folder of the test's own, open to every user as the system's is, for
// this process and the programs it starts; the one before is back afterwards.
class PrivateLockFolder {
public:
    PrivateLockFolder() : before_(std::getenv("VMR24_LOCK_DIR") ? std::getenv("VMR24_LOCK_DIR") : "")
    {
        fs::permissions(folder_.Path(), fs::perms::all | fs::perms::sticky_bit);
        ::setenv("VMR24_LOCK_DIR", folder_.Path().c_str(), 1);
    }
    ~PrivateLockFolder()
    {
        before_.empty() ? ::unsetenv("VMR24_LOCK_DIR") : ::setenv("VMR24_LOCK_DIR", before_.c_str(), 1);
    }
    PrivateLockFolder(const PrivateLockFolder&) = delete;
    PrivateLockFolder& operator=(const PrivateLockFolder&) = delete;

    const fs::path& Path() const { return folder_.Path(); }

private:
    std::string before_;
    TemporaryFolder folder_{"vmr24-locks"};
};

// The terminal behind the simulator's link, open to all for a test that runs a
// command as another user: the link sits in a private folder.
std::string TerminalOpenToAll(const std::string& link)
{
    const std::string terminal = fs::canonical(link).string();
    fs::permissions(terminal, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    return terminal;
}

// How a refused open names the process on the line.
std::string UsedBy(pid_t pid, const std::string& name)
{
    return "used by process " + std::to_string(pid) + " (" + name + ")";
}

#define SKIP_UNLESS_A_TERMINAL()                                                                                       \
    SKIP_UNDER_WINE("the Windows build opens its ports without sharing, by the system's own rule");                   \
    if (TransportUnderTest() == SimulatorProcess::Transport::Tcp)                                                      \
    GTEST_SKIP() << "a gateway serves one connection at a time by itself"

TEST_F(Vmrctl, APortInUseKeepsASecondProgramOff)
{
    SKIP_UNLESS_A_TERMINAL();
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to let a second user reach the terminal (root passes its exclusive mode)";
    const PrivateLockFolder locks;
    Start(kSteadyMeters);
    const std::string terminal = TerminalOpenToAll(Port());
    const pid_t holder = SpawnCtl({"monitor", "--port", Port(), "--address", "1", "--interval", "3600000"}, "holder-");
    ASSERT_GT(holder, 0);
    WaitForAReading("holder-out.txt");
    const CtlResult run = Ctl("get --port " + terminal + " --address 1 0x0110",
                              "setpriv --reuid=65534 --regid=65534 --clear-groups ");
    kill(holder, SIGTERM);
    EXPECT_EQ(WaitForExit(holder, std::chrono::seconds(20)), 0);
    EXPECT_EQ(run.exitCode, 1);
    // The link and the terminal it names are one device, with one lock file.
    EXPECT_EQ(run.err, "異常終了しました\n" + terminal + ": " + UsedBy(holder, "vmr24ctl") + "\n");
}

// Root passes the terminal's exclusive mode: two Reads as root used to share
// the line, each taking the other's replies.
TEST_F(Vmrctl, ASecondReadOfAHeldLineIsRefusedAndTheFirstReadsAlone)
{
    SKIP_UNLESS_A_TERMINAL();
    const PrivateLockFolder locks;
    Start({"--turnaround", "10"});  // a Read of some seconds
    const pid_t first = SpawnCtl({"read", "--port", Port(), "--address", "1", "-o", "first.lod"}, "first-");
    ASSERT_GT(first, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sim_->Requests().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const CtlResult second = Ctl("read " + Line() + " -o second.lod");
    EXPECT_EQ(WaitForExit(first, std::chrono::seconds(60)), 0) << Console("first-err.txt");
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.err, "異常終了しました\n" + Port() + ": " + UsedBy(first, "vmr24ctl") + "\n");
    EXPECT_FALSE(fs::exists("second.lod"));
    ASSERT_EQ(Ctl("read " + Line() + " -o alone.lod").exitCode, 0);
    EXPECT_EQ(ReadWholeFile("first.lod"), ReadWholeFile("alone.lod"));
    EXPECT_TRUE(fs::is_empty(locks.Path())) << "each lock file removed on close";
}

// A monitor used to put every meter out of setting mode in the middle of a Write.
TEST_F(Vmrctl, AMonitorStartedDuringAWriteIsRefusedAndSendsNothing)
{
    SKIP_UNLESS_A_TERMINAL();
    const PrivateLockFolder locks;
    Start(kSteadyMeters);
    ASSERT_EQ(Ctl("read " + Line() + " -o meter.lod").exitCode, 0);
    sim_->ClearRequests();
    const pid_t write = SpawnCtl({"write", "--port", Port(), "meter.lod"}, "write-");
    ASSERT_GT(write, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sim_->Requests().size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Of meter 2, so that any frame of the monitor on the line shows.
    const CtlResult monitor = Ctl("monitor --port " + Port() + " --address 2 --count 1");
    // A whole Write takes a minute: it is stopped, and leaves the setting mode as a stopped Write does.
    kill(write, SIGTERM);
    EXPECT_EQ(WaitForExit(write, std::chrono::seconds(20)), 1);
    EXPECT_EQ(monitor.exitCode, 1);
    EXPECT_EQ(monitor.err, "ポートが開けません\n" + Port() + ": " + UsedBy(write, "vmr24ctl") + "\n");
    const std::vector<RecordedRequest> requests = Requests();
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests[1], WriteOf(0x0999, 1));
    EXPECT_TRUE(std::ranges::all_of(requests, [](const RecordedRequest& r) { return r.slave == 1; }));
    EXPECT_EQ(std::ranges::count(requests, WriteOf(0x0999, 0)), 1) << "the Write's own leaving only";
    EXPECT_EQ(requests.back(), WriteOf(0x0999, 0));
}

// The window opens its ports through the same connection as vmr24ctl: each keeps the other off.
TEST_F(Vmrctl, TheLoaderAndTheCommandLineKeepEachOtherOffALine)
{
    SKIP_UNLESS_A_TERMINAL();
    const PrivateLockFolder locks;
    Start(kSteadyMeters);
    {
        comm window;
        ASSERT_TRUE(window.OpenPort(0, 4, 1, 0, 1, false)) << window.OpenFailure();
        const std::string self = ReadWholeFile("/proc/self/comm");
        const CtlResult run = Ctl("get " + Line() + " 0x0110");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err,
                  "異常終了しました\n" + Port() + ": " + UsedBy(getpid(), self.substr(0, self.find('\n'))) + "\n");
    }
    const pid_t holder = SpawnCtl({"monitor", "--port", Port(), "--address", "1", "--interval", "3600000"}, "holder-");
    ASSERT_GT(holder, 0);
    WaitForAReading("holder-out.txt");
    comm window;
    EXPECT_FALSE(window.OpenPort(0, 4, 1, 0, 1, false));
    EXPECT_EQ(window.OpenFailure(), Port() + ": " + UsedBy(holder, "vmr24ctl"));
    kill(holder, SIGTERM);
    EXPECT_EQ(WaitForExit(holder, std::chrono::seconds(20)), 0);
}

// A holder that ended without removing its lock file does not keep the port
// locked; the file goes when the port closes.
TEST_F(Vmrctl, ALockFileOfAnEndedProcessIsTakenOver)
{
    SKIP_UNLESS_A_TERMINAL();
    const PrivateLockFolder locks;
    Start(kSteadyMeters);
    const fs::path lockFile = locks.Path() / ("LCK.." + fs::canonical(Port()).filename().string());
    const pid_t ended = SpawnCtl({"--help"}, "ended-");
    ASSERT_NE(WaitForExit(ended, std::chrono::seconds(20)), -1);
    std::ofstream(lockFile) << std::setw(10) << ended << "\n";
    const CtlResult run = Ctl("get " + Line() + " 0x0110");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(lockFile));
}

// A user who may not write in the lock folder still gets the port, guarded by
// the advisory lock and the terminal's exclusive mode.
TEST_F(Vmrctl, ALockFolderTheUserMayNotWriteInLeavesThePortUsable)
{
    SKIP_UNLESS_A_TERMINAL();
    const PrivateLockFolder locks;
    fs::permissions(locks.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    Start(kSteadyMeters);
    const std::string terminal = TerminalOpenToAll(Port());
    // Root may write anywhere: the command runs as a user.
    const std::string asUser = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const CtlResult run = Ctl("get --port " + terminal + " --address 1 0x0110", asUser);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_empty(locks.Path()));
}

// With no lock folder, root is kept off a held terminal by the advisory lock alone.
TEST_F(Vmrctl, WithoutALockFolderTheAdvisoryLockKeepsRootOff)
{
    SKIP_UNLESS_A_TERMINAL();
    if (geteuid() != 0)
        GTEST_SKIP() << "a user meets the terminal's exclusive mode first";
    const PrivateLockFolder locks;
    ::setenv("VMR24_LOCK_DIR", (locks.Path() / "absent").c_str(), 1);
    Start(kSteadyMeters);
    const pid_t holder = SpawnCtl({"monitor", "--port", Port(), "--address", "1", "--interval", "3600000"}, "holder-");
    ASSERT_GT(holder, 0);
    WaitForAReading("holder-out.txt");
    const CtlResult run = Ctl("get " + Line() + " 0x0110");
    kill(holder, SIGTERM);
    EXPECT_EQ(WaitForExit(holder, std::chrono::seconds(20)), 0);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "異常終了しました\n" + Port() + ": used by another program\n");
}

TEST_F(Vmrctl, ASlowUsbAdapterIsToldOfOnceAndTheCommandStillSucceeds)
{
    SKIP_UNLESS_A_TERMINAL();
    Start({"--address", "1", "--address", "2"});
    fs::create_symlink(fs::absolute(Port()), "ttyUSB0");
    FakeSysfs sysfs;
    sysfs.SetLatencyTimer(Port(), "16\n");
    fs::create_directory("meters");
    const CtlResult read = Ctl("read --port ttyUSB0 --address 1-2 -o meters");
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.err, "vmr24ctl: ttyUSB0: the USB adapter's latency_timer is 16 ms, exchanges will be slow; "
                        "set it to 1 ms (see the README)\n");
}

TEST_F(Vmrctl, MonitorWithoutItsPortExitsOne)
{
    const CtlResult run = Ctl("monitor --port /nonexistent/tty --address 1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "ポートが開けません\n/nonexistent/tty: " + kNoDevice + "\n");
    EXPECT_EQ(run.out, "");
    // Port 1 on loopback refuses: the gateway's own reason, no file error made up.
    EXPECT_EQ(Ctl("monitor --port tcp:127.0.0.1:1 --address 1").err,
              "ポートが開けません\ntcp:127.0.0.1:1: Connection refused\n");
}

// What a command prints counts as much as what it does: output that never
// reached stdout fails the command, whichever it is, with the cause.
TEST_F(Vmrctl, OutputThatCannotBeWrittenFailsEveryCommand)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(SaveSettingsAndTheirJson());
    for (const std::string& words : {"get " + Line() + " 0x0110", std::string("show a.lod"),
                                     std::string("show --json a.lod"), "read " + Line() + " -o b.lod",
                                     std::string("import a.json -o c.lod"), std::string("--help")}) {
        const int status = std::system((CtlCommand() + " " + words + " >/dev/full 2>err.txt").c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << words;
        EXPECT_EQ(Console("err.txt"), "vmr24ctl: stdout: No space left on device\n") << words;
    }
}

// Monitoring goes on as the window's does, but the command does not claim a success it did not have.
TEST_F(Vmrctl, MonitorExitsOneWhenReadingsAreLost)
{
    Start();
    const std::string line = " monitor --port " + Port() + " --address 1 --count 1";
    const std::string toFullDisk = CtlCommand() + line + " >/dev/full 2>err.txt";
    const int status = std::system(toFullDisk.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(Console("err.txt"), "vmr24ctl: cannot write the readings: No space left on device\n");

    // A file where the date folder belongs: today's and, should the run start after midnight, tomorrow's.
    fs::create_directory("csv");
    for (const std::time_t day : {std::time(nullptr), std::time(nullptr) + 24 * 3600}) {
        char name[16];
        std::strftime(name, sizeof name, "%Y-%m-%d", std::localtime(&day));
        std::ofstream(fs::path("csv") / name) << "in the way";
    }
    const CtlResult unsaved = Ctl(line + " --csv csv");
    EXPECT_EQ(unsaved.exitCode, 1);
    EXPECT_EQ(Readings(unsaved.out).size(), 1u);
    EXPECT_EQ(unsaved.err.rfind("ファイルがオープンできなかったため、保存できません: csv/20", 0), 0u) << unsaved.err;
}

TEST_F(Vmrctl, MonitorRefusesBadArgumentsBeforeOpeningTheLine)
{
    Start();
    Cglt30_loaderDoc far("far", "256");
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(far, "far.lod", error)) << error;
    fs::create_directory("csv");
    const std::string port = "monitor --port " + Port();
    for (const std::string& words : {
             port + " --address 0", port + " --address 1,2 --name a", port + " --address 1 --count 0",
             port + " --address 1 --interval soon",
             port + " --settings far.lod",                      // the file's address is no meter's
             port + " --address 1,2 --name a/b,a_b --csv csv",  // one file name for two meters
         }) {
        ExpectUsageError(Ctl(words), words);
    }
    EXPECT_TRUE(Requests().empty());
}

// --- many meters on one line: scan, address lists, diff ---

// The addresses a scan asked, in order; every request a read of the status word.
std::vector<int> Probed(const std::vector<RecordedRequest>& requests)
{
    std::vector<int> addresses;
    for (const RecordedRequest& r : requests) {
        EXPECT_EQ(r, (RecordedRequest{r.slave, 3, 0x0110, 1, r.answered}));
        addresses.push_back(r.slave);
    }
    return addresses;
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
    simulator.insert(simulator.end(), {"--fault", "4@0x0110:delay=50", "--fault", "10@0x0110:exception=2",
                                       "--set", "12@0x0110=8"});
    Start(simulator);
    const std::string scan = "scan --port " + Port() + " --to 14 --probe-ms 30";
    const CtlResult full = Ctl(scan);
    EXPECT_EQ(full.exitCode, 0) << full.err;
    const std::string summary = "\nmeters: 1-4,6-8,12\n"
                                "9 answered: 7 status, 1 logging, 1 exception, 0 something answered (1 late)\n";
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
    ASSERT_EQ(std::system(("script -qec '" + command + "' /dev/null >tty.txt").c_str()), 0);
    const std::string screen = ReadWholeFile("tty.txt");
    EXPECT_NE(screen.find("scan [..."), std::string::npos) << screen;
    EXPECT_NE(screen.find("100%  address 3, 1 answered"), std::string::npos) << screen;
}

struct ScanFault {
    const char* name;
    std::vector<std::string> simulator;
    std::string out;
    std::vector<int> probed;
};

void PrintTo(const ScanFault& c, std::ostream* os) { *os << c.name; }

class ScanFaults : public Vmrctl, public testing::WithParamInterface<ScanFault> {};

// 5..7 with 100 ms probes: a reply delayed by 150 ms comes during the next probe.
TEST_P(ScanFaults, CreditEveryAnswerToTheAddressItNames)
{
    Start(GetParam().simulator);
    const CtlResult scan = Ctl("scan --port " + Port() + " --from 5 --to 7 --probe-ms 100");
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_EQ(scan.out.substr(0, scan.out.find("\n\n") + 1), GetParam().out);
    EXPECT_EQ(Probed(Requests()), GetParam().probed);
}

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

TEST_F(Vmrctl, ManyMeterCommandsRefuseBadArgumentsBeforeTheLine)
{
    Start();
    const std::string port = " --port " + Port();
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
    EXPECT_TRUE(Requests().empty());
    const CtlResult help = Ctl("scan --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage:\n  vmr24ctl scan --port DEV", 0), 0u) << help.out;
}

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

const std::string kFileKnowsNoMovingAverage = "movingAverage is not known (settings files do not hold it) in ";

// The address and the CO2 coefficient are the loader's, not the meter's: they never count.
TEST_F(Vmrctl, DiffShowsEachDifferingSettingOfTwoFilesOrOfAFileAndAMeter)
{
    Start({"--set", "0x0111=4", "--set", "0x070B=-7"});
    Cglt30_loaderDoc a("A", "3"), b("B", "4"), c("C", "5");
    b.wiringSystem = 4;
    b.pfCorrectionAngle[1] = -7;
    b.co2Coefficient = 1000;
    c.co2Coefficient = 1;
    std::string error;
    for (const auto& [doc, file] : {std::pair{&a, "a.lod"}, {&b, "b.lod"}, {&c, "c.lod"}})
        ASSERT_TRUE(SaveDocumentFile(*doc, file, error)) << error;

    const std::string meter = "--port " + Port() + " --address 1";
    for (const auto& [right, name] : {std::pair{std::string("b.lod"), "b.lod"}, {meter, "meter 1"}}) {
        const CtlResult diff = Ctl("diff a.lod " + right);
        EXPECT_EQ(diff.exitCode, 1) << diff.err;
        // A file does not know the meter's moving average; a Write of it leaves the meter's.
        const std::string note = right == meter ? kFileKnowsNoMovingAverage + "a.lod\n" : "";
        // The columns line up on a terminal, where a Japanese character takes two.
        EXPECT_EQ(diff.out, "parameter             a.lod           " + std::string(name) +
                                "\n"
                                "wiringSystem          1 (単相２線式)  4 (三相４線式)\n"
                                "pfCorrectionAngle[1]  -15 (-1.5 °)    -7 (-0.7 °)\n" +
                                note);
    }
    const CtlResult same = Ctl("diff a.lod c.lod");
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, "a.lod and c.lod hold the same settings\n");
    const CtlResult meterSame = Ctl("diff b.lod " + meter);
    EXPECT_EQ(meterSame.exitCode, 0) << meterSame.err;
    EXPECT_EQ(meterSame.out, "b.lod and meter 1 hold the same settings\n" + kFileKnowsNoMovingAverage + "b.lod\n");

    const CtlResult missing = Ctl("diff a.lod missing.lod");
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.err, "");
    const CtlResult noMeter = Ctl("diff a.lod --port /nonexistent/tty --address 1");
    EXPECT_EQ(noMeter.exitCode, 3);
    EXPECT_EQ(noMeter.err, "異常終了しました\n/nonexistent/tty: " + kNoDevice + "\n");
}

// Each meter's differences as a single diff shows them, then a table of all;
// a meter that could not be read outweighs one that differs.
TEST_F(Vmrctl, DiffOfAFileWithAListComparesEachMeterAndSumsUp)
{
    Start({"--address", "1", "--address", "2", "--set", "2@0x0111=4"});  // meter 3 is on no line
    Cglt30_loaderDoc settings("A", "3");
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(settings, "a.lod", error)) << error;
    const std::string note = kFileKnowsNoMovingAverage + "a.lod\n";

    const CtlResult all = Ctl("diff a.lod --port " + Port() + " --address 1-3");
    EXPECT_EQ(all.exitCode, 3);
    EXPECT_EQ(all.out, "a.lod and meter 1 hold the same settings\n" + note + "\n" +
                           "parameter     a.lod           meter 2\n"
                           "wiringSystem  1 (単相２線式)  4 (三相４線式)\n" +
                           note +
                           "\n"
                           "3: 異常終了しました\n"
                           "   meter 3 did not answer\n"
                           "\n"
                           "address  result\n"
                           "      1  same\n"
                           "      2  differs  1 setting\n"
                           "      3  not read  異常終了しました\n"
                           "3 meters: 1 same, 1 differ, 1 not read\n");
    EXPECT_EQ(all.err, "vmr24ctl: 1 of 3 meters could not be read\n");

    const CtlResult readable = Ctl("diff a.lod --port " + Port() + " --address 1,2");
    EXPECT_EQ(readable.exitCode, 1) << readable.err;
    EXPECT_EQ(readable.err, "");
    const CtlResult same = Ctl("diff a.lod --port " + Port() + " --address 1-1");
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "a.lod and meter 1 hold the same settings\n" + note);
}

// The same address lists as the other commands, ranges included.
TEST_F(Vmrctl, MonitorTakesAnAddressListWithRanges)
{
    Start({"--address", "1", "--address", "2", "--address", "4"});
    const CtlResult run = Ctl("monitor --port " + Port() + " --address 1-2,4 --count 1");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> addresses;
    std::istringstream lines(run.out);
    std::string row;
    std::getline(lines, row);  // the header
    while (std::getline(lines, row))
        addresses.insert(row.substr(row.find(',') + 1, row.find(',', row.find(',') + 1) - row.find(',') - 1));
    EXPECT_EQ(addresses, (std::set<std::string>{"1", "2", "4"})) << run.out;
}

// --- settings files edited without the window ---

// A value for every setting of a file that is not its default and that its view takes,
// chosen in list order so that what a value depends on (mode, low value, year) comes first.
void ChangeEverySetting(Cglt30_loaderDoc& doc)
{
    Cglt30_loaderDoc defaults("全設定", "1");
    for (const Parameter& parameter : ParameterList::All()) {
        if (!parameter.inSettingsFile)
            continue;
        std::int32_t& value = parameter.value(doc);
        const std::int32_t fallback = parameter.value(defaults);
        const AllowedValues allowed = parameter.allowed(doc);
        std::vector<std::int32_t> candidates{0x0C1F, 0x0C1E, 1234};  // 12-31, 12:30, any
        for (const SettingOption& option : parameter.options)
            candidates.insert(candidates.begin(), option.value);
        if (allowed.bounds)
            candidates.insert(candidates.begin(), {(*allowed.bounds)[1], (*allowed.bounds)[0]});
        const auto chosen = std::find_if(candidates.begin(), candidates.end(), [&](std::int32_t candidate) {
            return candidate != fallback && allowed.allows(candidate);
        });
        EXPECT_NE(chosen, candidates.end()) << parameter.name;
        if (chosen != candidates.end())
            value = *chosen;
    }
    EXPECT_EQ(ParameterList::OutOfRange(doc).size(), 0u);
}

TEST_F(Vmrctl, ShowJsonAndImportRoundTripEverySetting)
{
    Cglt30_loaderDoc original("全設定", "1");
    ChangeEverySetting(original);
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(original, "all.lod", error)) << error;
    const CtlResult json = Ctl("show --json all.lod");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    std::ofstream("all.json", std::ios::binary) << json.out;
    const CtlResult imported = Ctl("import all.json -o back.lod");
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "back.lod\n");
    EXPECT_EQ(ReadWholeFile("back.lod"), ReadWholeFile("all.lod"));
    Cglt30_loaderDoc back;
    ASSERT_TRUE(LoadDocumentFile(back, "back.lod", error)) << error;
    Cglt30_loaderDoc defaults("全設定", "1");
    EXPECT_EQ(back.deviceName, "全設定");
    for (const Parameter& parameter : ParameterList::All()) {
        if (!parameter.inSettingsFile)
            continue;
        EXPECT_EQ(parameter.value(back), parameter.value(original)) << parameter.name;
        EXPECT_NE(parameter.value(back), parameter.value(defaults)) << parameter.name;
    }
}

TEST_F(Vmrctl, ImportRefusesJsonThatIsNotASettingsFile)
{
    Cglt30_loaderDoc doc("A", "1");
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(doc, "a.lod", error)) << error;
    const std::string json = Ctl("show --json a.lod").out;
    const auto replaced = [&json](const std::string& from, const std::string& to) {
        std::string changed = json;
        changed.replace(changed.find(from), from.size(), to);
        return changed;
    };
    struct Case {
        std::string json;
        int exitCode;
        std::string err;
    };
    for (const Case& c : std::vector<Case>{
             {"{", 1, "vmr24ctl: in.json: byte 2: a member without a quoted name\n"},
             {replaced("\"keyLock\": {\"raw\": 0", "\"keyLock\": {\"raw\": 0.5"), 1,
              "vmr24ctl: in.json: parameters: keyLock needs {\"raw\": a whole 32-bit number}\n"},
             {replaced("\"keyLock\"", "\"keylock\""), 1, "vmr24ctl: in.json: parameters: no setting is named keylock\n"},
             {replaced("\"keyLock\": {\"raw\": 0", "\"keyLock\": {\"raw\": 2"), 2,
              "vmr24ctl: import refused: keyLock = 2, allowed 0..1\n"},
             {replaced("\"deviceName\": \"A\"", "\"deviceName\": \"A\xFF\""), 1,
              "デバイス名が正しい UTF-8 ではないため、保存できません。\nout.lod\n"},
         }) {
        std::ofstream("in.json", std::ios::binary) << c.json;
        const CtlResult run = Ctl("import in.json -o out.lod");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(fs::exists("out.lod"));
    }
    const CtlResult missing = Ctl("import missing.json -o out.lod");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "vmr24ctl: missing.json: No such file or directory\n");

    // A settings JSON is a few kB: a larger text is refused before it is parsed, from a file or stdin.
    std::ofstream("in.json", std::ios::binary) << json << std::string(1 << 20, ' ');
    for (const auto& [words, source] : {std::pair{"in.json", "in.json"}, {"- <in.json", "stdin"}}) {
        const CtlResult large = Ctl(std::string("import ") + words + " -o out.lod");
        EXPECT_EQ(large.exitCode, 1) << words;
        EXPECT_EQ(large.err, std::string("vmr24ctl: ") + source + ": larger than 1 MB, which no settings JSON is\n");
        EXPECT_FALSE(fs::exists("out.lod"));
    }
}

TEST_F(Vmrctl, EditChangesNamedSettingsAsTheWindowDoesOrRefusesAndLeavesTheFile)
{
    Cglt30_loaderDoc doc("A", "1");
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(doc, "a.lod", error)) << error;
    const std::string before = ReadWholeFile("a.lod");

    const CtlResult refused = Ctl("edit a.lod doMode[0]=HA_A lightLoadLimiter=20.01 voltageRange=300V");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              "vmr24ctl: edit refused: voltageRange = 300V, allowed one of 100V, 200V, 400V\n"
              "vmr24ctl: edit refused: lightLoadLimiter = 20.01, allowed 0.01..20.00\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(ReadWholeFile("a.lod"), before);

    const CtlResult edited = Ctl("edit a.lod currentRange=100A doMode[0]=ha_a logStartTime=9:05");
    EXPECT_EQ(edited.exitCode, 0) << edited.err;
    EXPECT_EQ(edited.out,
              "currentRange: 0 (5A) -> 2 (100A)\n"
              "currentScaleLow: 0 (0.000 A) -> 0 (0.0 A)\n"
              "currentScaleHigh: 5000 (5.000 A) -> 1000 (100.0 A)\n"
              "decimalPoint: 3 (00.000) -> 1 (0000.0)\n"
              "pfCorrectionAngle[0]: -15 (-1.5 °) -> -7 (-0.7 °)\n"
              "pfCorrectionAngle[1]: -15 (-1.5 °) -> -7 (-0.7 °)\n"
              "pfCorrectionAngle[2]: -15 (-1.5 °) -> -7 (-0.7 °)\n"
              "doMode[0]: 0 (NON) -> 3 (HA_A)\n"
              "doSetValue[0]: 0 (0.0) -> 1100 (110.0 A)\n"
              "logStartTime: 0 (00:00) -> 2309 (09:05)\n");
    Cglt30_loaderDoc after;
    ASSERT_TRUE(LoadDocumentFile(after, "a.lod", error)) << error;
    EXPECT_EQ(after.doSetValue[0], 1100);
    // Saved by a rename into place: no temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_TRUE(entry.path().filename() == "a.lod" || entry.path().extension() == ".txt") << entry.path();

    ExpectUsageError(Ctl("edit a.lod nosuch=1"), "edit a.lod nosuch=1");
    ExpectUsageError(Ctl("edit a.lod"), "edit a.lod");
}

}  // namespace

namespace {

// A meter whose settings differ from register to register, with time
// signals left at zero, so that a value in the wrong register shows and equal
// replies follow one another.
std::string MeterWithItsOwnSettings()
{
    std::string options = "--log-records 40";
    const std::pair<int, int> presets[] = {
        {0x0111, 3},      {0x0112, 37},     {0x0113, 2},     {0x0114, 1},     {0x0118, -12},  {0x0119, -7},
        {0x011A, 5},      {0x0611, 1},      {0x0700, 4},     {0x0500, 5},     {0x0501, 250},  {0x0503, 2},
        {0x0504, 15},     {0x0505, 0x10001}, {0x0508, 3},    {0x0509, 180},   {0x0580, 1},    {0x0581, 2},
        {0x0641, 1},      {0x0642, 2},      {0x0643, 2020},  {0x0644, 0x0305}, {0x0645, 0x0A1E}, {0x0649, 3},
    };
    for (const auto& [reg, value] : presets)
        options += " --set " + std::to_string(reg) + "=" + std::to_string(value);
    return options + " --set-ts 2:0x0802=1 --set-ts 2:5:0x0804=0x0830";
}

// Late by up to 0.6 s, repeated 1..400 ms apart, lost, another meter's
// replies and noise, drawn per request from the seed; an echoing adapter for
// odd seeds. Lighter than the virtual-line mixes: here every fault costs real time.
std::string FaultsOf(std::uint32_t seed)
{
    return " --fault-rate 0.04:delay=200-600 --fault-rate 0.03:dup=1-400 --fault-rate 0.02:silent"
           " --fault-rate 0.01:slave --fault-rate 0.01:noise --seed " +
        std::to_string(seed) + (seed % 2 ? " --echo" : "");
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), {}};
}

// The one log file an acquisition left under the folder.
std::string LogCsvIn(const fs::path& folder)
{
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".csv")
            return ReadWholeFile(entry.path());
    return {};
}

const char* const kRuns[] = {"0x0110 11", "0x0111 5", "0x0640 11", "0x0580 3", "0x0500 2", "0x0641 7"};

class VmrctlFaultMix : public Vmrctl, public testing::WithParamInterface<std::uint32_t> {
protected:
    // What every command brings from a prompt meter.
    void TakeReference()
    {
        Start(Words(MeterWithItsOwnSettings()));
        ASSERT_EQ(Ctl("read " + Line() + " -o reference.lod").exitCode, 0);
        ASSERT_EQ(Ctl("logs " + Line() + " --name m --dir reference-logs").exitCode, 0);
        for (const char* run : kRuns) {
            const CtlResult get = Ctl("get " + Line() + " " + run);
            ASSERT_EQ(get.exitCode, 0) << run;
            runs_.push_back(get.out);
        }
    }

    std::vector<std::string> runs_;
};

// Every command, on a meter whose line mixes faults, brings what the prompt
// meter brought or fails; diff never reports differences that are not there.
TEST_P(VmrctlFaultMix, EveryCommandBringsTheMetersValuesOrFails)
{
    TakeReference();
    Start(Words(MeterWithItsOwnSettings() + FaultsOf(GetParam())));
    if (Ctl("read " + Line() + " -o faulty.lod").exitCode == 0) {
        EXPECT_EQ(ReadWholeFile("faulty.lod"), ReadWholeFile("reference.lod")) << "read";
    }
    const CtlResult diff = Ctl("diff reference.lod " + Line());
    EXPECT_NE(diff.exitCode, 1) << "diff found differences that do not exist:\n" << diff.out;
    if (Ctl("logs " + Line() + " --name m --dir faulty-logs").exitCode == 0) {
        EXPECT_EQ(LogCsvIn("faulty-logs"), LogCsvIn("reference-logs")) << "logs";
    }
    for (std::size_t i = 0; i < std::size(kRuns); ++i) {
        const CtlResult get = Ctl("get " + Line() + " " + kRuns[i]);
        if (get.exitCode == 0) {
            EXPECT_EQ(get.out, runs_[i]) << "get " << kRuns[i];
        }
    }
    // A write is proven by its echo; what it wrote is there when it says so.
    for (const auto& [reg, value] : {std::pair{"0x0700", "2"}, {"0x0641", "3"}, {"0x0504", "77"}})
        if (Ctl("set " + Line() + " " + reg + " " + value).exitCode == 0) {
            const CtlResult get = Ctl("get " + Line() + " " + reg);
            if (get.exitCode == 0) {
                EXPECT_EQ(get.out, std::string(value) + "\n") << "set " << reg;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Seeds, VmrctlFaultMix, testing::Range(1u, 31u),
                         [](const testing::TestParamInfo<std::uint32_t>& row) {
                             return "seed" + std::to_string(row.param);
                         });

}  // namespace

// vmr24ctl as a user runs it, against the simulator.
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DocumentOnSimulator.h"
#include "document/DocumentFile.h"

namespace {

namespace fs = std::filesystem;

struct CtlResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Vmrctl : public DocumentOnSimulator {
protected:
    // Runs vmr24ctl in the private working directory; arguments are plain words.
    CtlResult Ctl(const std::string& arguments)
    {
        const std::string command = std::string(VMR24CTL_EXECUTABLE) + " " + arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp("out.txt"), Slurp("err.txt")};
    }

    std::string Line() const { return "--port " + sim_->Path() + " --address 1"; }
};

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

TEST_F(Vmrctl, FailuresExitOneWithTheMessage)
{
    Start({"--fault", "0x0700:exception=2"});
    const CtlResult refused = Ctl("get " + Line() + " 0x0700");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "異常応答 (2) : アドレス = 0x700\n");
    const CtlResult noPort = Ctl("get --port /nonexistent/tty --address 1 0x0110");
    EXPECT_EQ(noPort.exitCode, 1);
    EXPECT_EQ(noPort.err, "異常終了しました\n");
}

TEST_F(Vmrctl, BadArgumentsExitTwoWithUsage)
{
    Start();
    const std::vector<std::string> wrong{"frobnicate",
                                         "",
                                         "get " + Line(),
                                         "get " + Line() + " 0x10000",
                                         "get " + Line() + " 0x0110 14",
                                         "get " + Line() + " 0x9000",
                                         "set " + Line() + " 0x8000 1",
                                         "set " + Line() + " 0x0700",
                                         "get --port x --address 0 1",
                                         "read " + Line(),
                                         "logs " + Line() + " --name x",
                                         "show"};
    for (const std::string& words : wrong) {
        const CtlResult run = Ctl(words);
        EXPECT_EQ(run.exitCode, 2) << words;
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << words;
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

// A whole Write waits about a minute for the meter, so the file and the address
// are checked on a meter that refuses the setting mode; the Write itself is
// covered by the worker tests.
TEST_F(Vmrctl, WriteTakesTheFileAndAnAddressGivenOnTheLine)
{
    Start({"--address", "1", "--address", "2", "--fault", "0x0999:exception=4"});
    ASSERT_EQ(Ctl("read " + Line() + " -o meter.lod").exitCode, 0);  // the file says address 1
    sim_->ClearRequests();
    const CtlResult write = Ctl("write --port " + sim_->Path() + " --address 2 meter.lod");
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_EQ(write.err, "リセットモードへ移行できません\n");
    const auto sent = Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], (RecordedRequest{2, 6, 0x0999, 1, true}));
    EXPECT_EQ(Ctl("write --port " + sim_->Path() + " missing.lod").exitCode, 1);
}

// Only the address's low byte goes on the line: 257 would write meter 1, 0 every meter.
TEST_F(Vmrctl, WriteRefusesAFileAddressNoMeterHas)
{
    Start();
    for (const char* address : {"0", "256", "257", "-1"}) {
        Cglt30_loaderDoc doc("far", address);
        std::string error;
        ASSERT_TRUE(SaveDocumentFile(doc, "far.lod", error)) << error;
        const CtlResult write = Ctl("write --port " + sim_->Path() + " far.lod");
        EXPECT_EQ(write.exitCode, 2) << address;
        EXPECT_NE(write.err.find(std::string("address ") + address + " is outside 1..255"), std::string::npos)
            << write.err;
    }
    EXPECT_TRUE(Requests().empty());
}

// On a terminal the bar's last state is what the user is left with.
TEST_F(Vmrctl, ProgressBarEndsFullOnSuccess)
{
    Start();
    const std::string command = std::string(VMR24CTL_EXECUTABLE) + " read " + Line() + " -o meter.lod";
    ASSERT_EQ(std::system(("script -qec '" + command + "' /dev/null >tty.txt").c_str()), 0);
    const std::string screen = Slurp("tty.txt");
    const std::size_t lastBar = screen.rfind("] ");
    ASSERT_NE(lastBar, std::string::npos) << screen;
    EXPECT_EQ(screen.substr(lastBar + 2, 4), "100%") << screen;
}

TEST_F(Vmrctl, FailedReadSavesNoFile)
{
    Start({"--logging"});
    const CtlResult read = Ctl("read " + Line() + " -o meter.lod");
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_EQ(read.err, "ロギング処理中です\n");
    EXPECT_FALSE(fs::exists("meter.lod"));
}

}  // namespace

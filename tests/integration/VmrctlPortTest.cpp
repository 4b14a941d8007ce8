// vmr24ctl and the line: one program at a time, the locks, the adapter.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FakeSysfs.h"
#include "ReadWholeFile.h"
#include "TemporaryFolder.h"
#include "VmrctlFixture.h"
#include "serial/exchange/comm.h"

namespace {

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
    fs::permissions(terminal,
                    fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    return terminal;
}

// How a refused open names the process on the line.
std::string UsedBy(pid_t pid, const std::string& name)
{
    return "used by process " + std::to_string(pid) + " (" + name + ")";
}

#define SKIP_UNLESS_A_TERMINAL()                                                                                       \
    SKIP_UNDER_WINE("the Windows build opens its ports without sharing, by the system's own rule");                    \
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
    const CtlResult run =
        Ctl("get --port " + terminal + " --address 1 0x0110", "setpriv --reuid=65534 --regid=65534 --clear-groups ");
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
    AwaitRequests(3);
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
        ASSERT_TRUE(window.OpenPort({Port(), {.stopBits = 1}}, false)) << window.OpenFailure();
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
    EXPECT_FALSE(window.OpenPort({Port(), {.stopBits = 1}}, false));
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
    fs::permissions(locks.Path(),
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec);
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
    EXPECT_EQ(read.err,
              "vmr24ctl: ttyUSB0: the USB adapter's latency_timer is 16 ms, exchanges will be slow; "
              "set it to 1 ms (see the README)\n");
}

}  // namespace

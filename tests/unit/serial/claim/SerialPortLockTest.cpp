// How the serial programs of one machine keep off each other's devices: a lock
// file naming the holder, and an advisory lock on the open device. Any file
// stands in for the device here; what a terminal adds is tested with vmr24ctl.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>

#include "TemporaryFolder.h"
#include "platform/FileDescriptor.h"
#include "resources/causes/CauseText.h"
#include "serial/claim/SerialPortLock.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A process number as the convention writes it: ten characters and a line end.
std::string PidLine(pid_t pid)
{
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    return text;
}

// The number of a process that has ended.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// What the system calls this process.
std::string OwnName()
{
    const std::string name = Contents("/proc/self/comm");
    return name.substr(0, name.find('\n'));
}

class SerialPortLockTest : public testing::Test {
protected:
    void SetUp() override { std::ofstream(device_) << ""; }

    std::string Device() const { return device_.string(); }
    std::string Folder() const { return locks_.Path().string(); }

    TemporaryFolder locks_{"vmr24-locks"};
    TemporaryFolder devices_{"vmr24-dev"};
    const fs::path device_ = devices_.Path() / "ttyTEST0";
    const fs::path lockFile_ = locks_.Path() / "LCK..ttyTEST0";
};

TEST_F(SerialPortLockTest, TheLockFileHoldsOurProcessNumberUntilTheLockGoes)
{
    {
        SerialPortLock lock(Folder());
        ASSERT_TRUE(lock.TakeLockFile(Device()));
        EXPECT_EQ(Contents(lockFile_), PidLine(::getpid()));
        EXPECT_EQ(fs::status(lockFile_).permissions(), fs::perms(0644)) << "readable by other users' programs";
    }
    EXPECT_FALSE(fs::exists(lockFile_));
}

// A lock file keeps a second taker off only while the process it names lives;
// one that names no process may be a starter about to write its number.
TEST_F(SerialPortLockTest, ALockFileIsHonouredWhileItsProcessLives)
{
    const std::string ours = "used by process " + std::to_string(::getpid()) + " (" + OwnName() + ")";
    const std::string unknown = "used by another program (see " + lockFile_.string() + ")";
    const struct {
        std::string content;
        bool taken;
        std::string refusal;
    } cases[] = {
        {PidLine(EndedProcess()), true, ""},
        {PidLine(::getpid()), false, ours},
        {std::to_string(::getpid()), false, ours},
        {"", false, unknown},
        {"not a number\n", false, unknown},
    };
    for (const auto& c : cases) {
        std::ofstream(lockFile_) << c.content;
        SerialPortLock lock(Folder());
        EXPECT_EQ(lock.TakeLockFile(Device()), c.taken) << c.content;
        EXPECT_EQ(CauseText(lock.Refusal(), Language::English), c.refusal) << c.content;
        EXPECT_EQ(Contents(lockFile_), c.taken ? PidLine(::getpid()) : c.content) << "only an ended holder's file goes";
        lock.Release();
        fs::remove(lockFile_);
    }
}

// Anything but a regular file in the lock file's place was planted there (the
// folder is open to every user): it is refused at once, named, and left alone.
TEST_F(SerialPortLockTest, ALockFileThatIsNotARegularFileIsRefusedWithoutWaiting)
{
    const fs::path fifo = locks_.Path() / "planted-fifo";
    const fs::path heldFile = locks_.Path() / "planted-file";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    std::ofstream(heldFile) << PidLine(::getpid());
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lockFile_.c_str(), 0666), 0); }},
        {"a link to a FIFO", [&] { fs::create_symlink(fifo, lockFile_); }},
        {"a link to a live holder's file", [&] { fs::create_symlink(heldFile, lockFile_); }},
        {"a folder", [&] { fs::create_directory(lockFile_); }},
    };
    for (const auto& c : cases) {
        c.plant();
        SerialPortLock lock(Folder());
        auto taken = std::async(std::launch::async, [&] { return lock.TakeLockFile(Device()); });
        if (taken.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // A writer ends an open that waits for one, so that the failure ends too.
            FileDescriptor writer(::open(lockFile_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
            ADD_FAILURE() << c.what << ": still waiting after 10 s";
        }
        EXPECT_FALSE(taken.get()) << c.what;
        EXPECT_EQ(CauseText(lock.Refusal(), Language::English),
                  "lock file " + lockFile_.string() + " is not a regular file")
            << c.what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(lockFile_))) << c.what << ": left for its owner";
        fs::remove(lockFile_);
    }
}

// A /dev/serial/by-id link and the device it names are one device.
TEST_F(SerialPortLockTest, ALinkAndItsDeviceShareOneLockFile)
{
    const fs::path link = devices_.Path() / "usb-adapter-if00";
    fs::create_symlink(device_, link);
    SerialPortLock first(Folder());
    ASSERT_TRUE(first.TakeLockFile(link.string()));
    EXPECT_TRUE(fs::exists(lockFile_));
    SerialPortLock second(Folder());
    EXPECT_FALSE(second.TakeLockFile(Device()));
}

TEST_F(SerialPortLockTest, AnOpenDeviceLockedByAnotherOpenIsRefused)
{
    FileDescriptor held(::open(Device().c_str(), O_RDWR | O_CLOEXEC));
    FileDescriptor second(::open(Device().c_str(), O_RDWR | O_CLOEXEC));
    SerialPortLock holder(Folder());
    SerialPortLock other(Folder());
    ASSERT_TRUE(holder.LockDevice(held.Get()));
    EXPECT_FALSE(other.LockDevice(second.Get()));
    EXPECT_EQ(CauseText(other.Refusal(), Language::English), "used by another program");
    held.Reset();
    EXPECT_TRUE(other.LockDevice(second.Get())) << "free once its holder closed it";
}

// No lock folder, or none this user may write in: the device is not refused for that.
TEST_F(SerialPortLockTest, WithoutAUsableLockFolderOnlyTheDeviceIsLocked)
{
    const char* const before = std::getenv("VMR24_LOCK_DIR");
    const std::string kept = before ? before : "";
    ::setenv("VMR24_LOCK_DIR", Folder().c_str(), 1);
    EXPECT_EQ(SerialPortLock::DefaultFolder(), Folder());
    ::setenv("VMR24_LOCK_DIR", (Folder() + "/absent").c_str(), 1);
    EXPECT_EQ(SerialPortLock::DefaultFolder(), "");
    before ? ::setenv("VMR24_LOCK_DIR", kept.c_str(), 1) : ::unsetenv("VMR24_LOCK_DIR");

    SerialPortLock lock("");
    EXPECT_TRUE(lock.TakeLockFile(Device()));
    EXPECT_TRUE(fs::is_empty(locks_.Path()));
}

}  // namespace

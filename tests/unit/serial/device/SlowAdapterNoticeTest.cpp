// Which devices are told of as slow USB adapters: a sysfs tree of the test's
// own stands in for the system's, and a pseudo-terminal for the adapter.
#include <fcntl.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "FakeSysfs.h"
#include "TemporaryFolder.h"
#include "platform/FileDescriptor.h"
#include "serial/device/SlowAdapterNotice.h"

namespace {

namespace fs = std::filesystem;

// Two names lead to one terminal: by-id is a link to ttyUSB0, which is itself a link to the
// pseudo-terminal's slave side.
class SlowAdapterNoticeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(terminal_.IsOpen());
        fs::create_directories(folder_.Path() / "serial/by-id");
        fs::create_symlink(::ptsname(terminal_.Get()), Usb());
        // The target is relative to the link's own folder: two steps up from serial/by-id is the
        // top of folder_, where ttyUSB0 lies.
        fs::create_symlink("../../ttyUSB0", ById());
    }

    fs::path Usb() const { return folder_.Path() / "ttyUSB0"; }
    fs::path ById() const { return folder_.Path() / "serial/by-id/usb-FTDI_FT232R_USB_UART_A10KXYZ-if00-port0"; }

    TemporaryFolder folder_;
    FakeSysfs sysfs_;
    // The master side stays open for the whole test, since the slave's name under /dev/pts lasts
    // only as long as it does.
    FileDescriptor terminal_{::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)};
};

TEST_F(SlowAdapterNoticeTest, TellsOfALatencyAboveTwoMilliseconds)
{
    struct Case {
        const char* what;
        std::optional<std::string> latencyTimer;  // nothing: the driver has no such file
        bool byId;
        std::optional<int> told;
    };
    const Case cases[] = {
        {"the usual 16 ms", "16\n", false, 16},
        {"1 ms", "1\n", false, std::nullopt},
        {"2 ms", "2\n", false, std::nullopt},
        {"3 ms", "3\n", false, 3},
        {"no latency_timer", std::nullopt, false, std::nullopt},
        {"unreadable text", "fast\n", false, std::nullopt},
        {"a by-id link to the adapter", "16\n", true, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sysfs_.SetLatencyTimer(Usb(), c.latencyTimer);
        // A notice tells of a device once, so each case needs a new one: with a shared one, the 3
        // ms row would come back empty after the 16 ms row.
        SlowAdapterNotice notice;
        EXPECT_EQ(notice.Take(c.byId ? ById() : Usb()), c.told);
    }
}

TEST_F(SlowAdapterNoticeTest, DevicesWithoutAnAdapterSayNothing)
{
    // The adapter does have a slow timer here, so the silence below comes from the device asked
    // about and not from an empty tree.
    sysfs_.SetLatencyTimer(Usb(), "16\n");
    const FileDescriptor plainTerminal(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(plainTerminal.IsOpen());
    const fs::path file = folder_.Path() / "file";
    std::ofstream(file) << "";
    // One notice can serve all the calls because none of them is told: the last one, for the
    // adapter's own name, is not silent through an earlier telling.
    SlowAdapterNotice notice;
    EXPECT_EQ(notice.Take(::ptsname(plainTerminal.Get())), std::nullopt);
    EXPECT_EQ(notice.Take(file), std::nullopt);
    EXPECT_EQ(notice.Take("tcp:127.0.0.1:5020"), std::nullopt);
    EXPECT_EQ(notice.Take(folder_.Path() / "absent"), std::nullopt);
    // The system's own sysfs knows no pseudo-terminal.
    ::setenv("VMR24_SYSFS_ROOT", "/sys", 1);
    EXPECT_EQ(notice.Take(Usb()), std::nullopt);
}

// The link is asked first, then its target, then the link again: the memory has to go by the
// device reached, not by the path given.
TEST_F(SlowAdapterNoticeTest, TellsOncePerDeviceWhateverItsName)
{
    sysfs_.SetLatencyTimer(Usb(), "16\n");
    SlowAdapterNotice notice;
    EXPECT_EQ(notice.Take(ById()), 16);
    EXPECT_EQ(notice.Take(Usb()), std::nullopt);
    EXPECT_EQ(notice.Take(ById()), std::nullopt);
}

}  // namespace

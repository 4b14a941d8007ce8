#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PrivateWorkingDirectory.h"
#include "serial/traffic/LogFile.h"

namespace {

namespace fs = std::filesystem;

TEST(ToHex2, UpperCaseHighNibbleFirst)
{
    EXPECT_EQ(ToHex2(0x00), "00");
    EXPECT_EQ(ToHex2(0x3A), "3A");
    EXPECT_EQ(ToHex2(0xFF), "FF");
}

std::string Contents(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A link named com_log.txt would let the trace empty or create any file the
// user may write; the trace then stays off instead.
TEST(LogFile, NeverFollowsALinkInThePlaceOfTheTrace)
{
    PrivateWorkingDirectory directory;
    std::ofstream("kept.txt") << "kept";
    for (const char* target : {"kept.txt", "absent.txt"}) {
        fs::remove(LogFile::kFileName);
        fs::create_symlink(target, LogFile::kFileName);
        LogFile trace;
        trace.OpenTrace();
        trace.TraceLine("Port Open OK!!");
        trace.CloseTrace();
        EXPECT_TRUE(fs::is_symlink(LogFile::kFileName)) << target;
    }
    EXPECT_EQ(Contents("kept.txt"), "kept");
    EXPECT_FALSE(fs::exists("absent.txt"));
}

// Nobody reads the FIFO: a blocking open would wait for ever.
TEST(LogFile, AFifoInThePlaceOfTheTraceDoesNotHoldUpTheOperation)
{
    PrivateWorkingDirectory directory;
    ASSERT_EQ(::mkfifo(LogFile::kFileName, 0600), 0);
    LogFile trace;
    trace.OpenTrace();
    trace.TraceLine("Port Open OK!!");
    trace.CloseTrace();
    EXPECT_TRUE(fs::is_fifo(LogFile::kFileName));
}

}  // namespace

/*
 * Checks the English sentence that explains why a transfer failed, built from the transfer's
 * status and the document it ran on. A table covers the statuses; further tests cover a stop and a
 * port that could not be opened. For the port, the reason comes from the document's link rather
 * than from the status, so those cases first make a real open fail and then ask for the cause of a
 * plain missing reply. The expected texts for files and folders differ by platform, as the system
 * supplies part of them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "CaseName.h"
#include "TemporaryFolder.h"
#include "TransferStatusWord.h"
#include "document/Cglt30_loaderDoc.h"
#include "operations/FailureCause.h"
#include "resources/causes/CauseText.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/Win32Error.h"
#endif

namespace {

// The cause as vmr24ctl prints it.
std::string EnglishCause(TransferStatus status, const Cglt30_loaderDoc& doc)
{
    return CauseText(FailureCause(status, doc), Language::English);
}

struct CauseCase {
    TransferStatus status;
    const char* cause;
};

// What the case is, as its test name and in failure reports.
std::string NameOf(const CauseCase& c) { return CaseName(testing::PrintToString(c.status)); }

void PrintTo(const CauseCase& c, std::ostream* os) { *os << NameOf(c); }

class FailureCauseOfStatus : public testing::TestWithParam<CauseCase> {};

TEST_P(FailureCauseOfStatus, NamesTheMeterAndRegister)
{
    // The second argument is the address that the expected texts name as "meter 5".
    Cglt30_loaderDoc doc("VMR24", "5");
    EXPECT_EQ(EnglishCause(GetParam().status, doc), GetParam().cause) << GetParam().status;
}

// Registers appear as four hex digits, also from 0x8000 on. Exceptions 2 and 3 carry an
// explanation while 9 shows its number alone, and an empty cause is expected for success, a
// logging meter and missing log data.
INSTANTIATE_TEST_SUITE_P(
    Statuses, FailureCauseOfStatus,
    testing::Values(
        CauseCase{transfer::kSuccess, ""}, CauseCase{transfer::kNoReply, "meter 5 did not answer"},
        CauseCase{transfer::NoUsableReply(0x0110), "meter 5 did not answer register 0x0110"},
        CauseCase{transfer::NoUsableReply(0x0999), "meter 5 did not answer register 0x0999"},
        CauseCase{transfer::Exception(2, 0x0700), "meter 5 refused register 0x0700: exception 2 (no such register)"},
        CauseCase{transfer::Exception(3, 0x0640), "meter 5 refused register 0x0640: exception 3 (value not allowed)"},
        CauseCase{transfer::Exception(9, 0x0640), "meter 5 refused register 0x0640: exception 9"},
        CauseCase{transfer::NoUsableReply(0x8000), "meter 5 did not answer register 0x8000"},
        CauseCase{transfer::Exception(2, 0xFFFF), "meter 5 refused register 0xFFFF: exception 2 (no such register)"},
        CauseCase{transfer::kStopped, "stopped on request before the end"}, CauseCase{transfer::kMeterLogging, ""},
        CauseCase{transfer::kNoLogData, ""}),
    [](const testing::TestParamInfo<CauseCase>& row) { return NameOf(row.param); });

// The result says the operation was stopped; the stop token is not asked.
TEST(FailureCauseOfStop, IsToldByTheResult)
{
    Cglt30_loaderDoc doc("VMR24", "5");
    EXPECT_EQ(EnglishCause(MeterLink::kStopped, doc), "stopped on request before the end");
    std::stop_source stop;
    doc.Link().SetStopToken(stop.get_token());
    // With the stop already requested, a missing reply must still be told as a missing reply.
    stop.request_stop();
    EXPECT_EQ(EnglishCause(transfer::kNoReply, doc), "meter 5 did not answer");
    EXPECT_EQ(EnglishCause(transfer::NoUsableReply(0x0110), doc), "meter 5 did not answer register 0x0110");
}

// The port's own reason, read back from an open that failed.
std::string CauseOfOpening(const std::string& device)
{
    Cglt30_loaderDoc doc("VMR24", "5");
    doc.Link().UsePort({device});
    doc.Link().SetTrace(false);
    const bool opened = doc.Link().Connect(false) == 0;
    // The cause is read after this call, so the reason for the failed open has to outlast it.
    doc.Link().Connect(true);
    // The status passed says no more than that no reply came; the link's own reason must take
    // precedence over "did not answer". An open that succeeds by surprise returns a text that
    // matches no expectation.
    return opened ? "opened" : EnglishCause(transfer::kNoReply, doc);
}

TEST(FailureCauseOfOpening, GivesTheDeviceAndTheSystemsReason)
{
    TemporaryFolder folder;
    const std::string missing = (folder.Path() / "ttyUSB9").string();
    const std::string directory = folder.Path().string();
    const std::string plainFile = (folder.Path() / "plain").string();
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the open is tried.
    std::ofstream(plainFile) << "x";
#ifdef _WIN32
    // Windows' own words, in the language of the system.
    EXPECT_EQ(CauseOfOpening(missing), missing + ": " + Win32ErrorText(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(CauseOfOpening(directory), directory + ": " + Win32ErrorText(ERROR_ACCESS_DENIED));
    // Compared up to the bracket only, as what follows is left to the system.
    EXPECT_EQ(CauseOfOpening(plainFile).rfind(plainFile + ": not a serial device (", 0), 0u);
#else
    EXPECT_EQ(CauseOfOpening(missing), missing + ": No such file or directory");
    EXPECT_EQ(CauseOfOpening(directory), directory + ": Is a directory");
    EXPECT_EQ(CauseOfOpening(plainFile), plainFile + ": not a serial device (Inappropriate ioctl for device)");
#endif
    // The .invalid domain is reserved and never resolves, so the lookup fails on any network. Only
    // the start is compared, leaving room for further text after it.
    EXPECT_EQ(CauseOfOpening("tcp:no-such-host.invalid:4001").rfind("tcp:no-such-host.invalid:4001: host not found", 0),
              0u);
}

}  // namespace

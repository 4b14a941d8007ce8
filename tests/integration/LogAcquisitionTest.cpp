// Acquiring the meter's log into CSV, against the simulator.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "CaseName.h"
#include "DocumentOnSimulator.h"
#include "FileSizeLimit.h"
#include "document/ShiftJis.h"
#include "operations/Workers.h"

namespace {

namespace fs = std::filesystem;

// Runs LogWorker on a document wired to a simulated meter and checks what it leaves behind: the
// status word, the CSV file and the requests the meter received. StartLog comes first in each
// test, because it creates the simulator and the document and points the log folder into the
// private working directory. The file's path follows from that folder, the device name and the
// fixture's clock, so a second run meets the same name unless the test moves now_. Two
// parameterised suites cover the log kinds and the refusals; the single tests cover the size
// limit, names already taken, failures part way and paths.
class LogAcquisition : public DocumentOnSimulator {
protected:
    void StartLog(std::vector<std::string> arguments, const std::string& deviceName = "VMR24")
    {
        Start(arguments, deviceName);
        // Set after Start, which creates doc_. The folder itself is not made here, so a run that
        // succeeds also shows that the worker creates it.
        doc_->m_logFolder = (workingDirectory_.Path() / "logs").string();
    }

    // The CSV as UTF-8 text, checking on the way that it is CP932.
    static std::string ReadCsv(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const auto text = Cp932ToUtf8(bytes.str());
        // A non-fatal check, as gtest's ASSERT macros cannot be used in a function that returns a
        // value. Undecodable bytes yield an empty text, and the caller's comparison still runs.
        EXPECT_TRUE(text) << "not CP932: " << path;
        return text.value_or("");
    }

    // The date is that of the fixture's initial now_, so a test that moves the clock must stay
    // within the same day to use this.
    fs::path ExpectedFolder() const { return fs::path(doc_->m_logFolder) / "2011-03-11"; }
};

struct KindCase {
    const char* what;
    std::vector<std::string> simulator;
    // The entire file as UTF-8, line ends included, since the test compares it whole.
    const char* csv;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.what; }

class LogKinds : public LogAcquisition, public testing::WithParamInterface<KindCase> {};

TEST_P(LogKinds, WriteHeaderTitleAndOneLinePerRecord)
{
    StartLog(GetParam().simulator);
    ASSERT_EQ(LogWorker(*doc_), 0u);
    EXPECT_EQ(doc_->m_logFilePath, (ExpectedFolder() / "VMR24_14-46-05_log.csv").string());
    EXPECT_EQ(ReadCsv(doc_->m_logFilePath), GetParam().csv);
    EXPECT_FALSE(doc_->m_logFile.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Kinds, LogKinds,
                         testing::Values(KindCase{"volts, two decimals",
                                                  {"--log-kind", "0", "--log-records", "3", "--log-decimals", "2",
                                                   "--log-start", "2011-03-01T09:00"},
                                                  "2011-03-01 09:00 Loging Kind : LOG1 Loging Count : 3\r\n"
                                                  "R-V,S-V,T-V\r\n"
                                                  "200.01,201.01,202.01\r\n"
                                                  "200.02,201.02,202.02\r\n"
                                                  "200.03,201.03,202.03\r\n"},
                                         KindCase{"amperes",
                                                  {"--log-kind", "1", "--log-records", "1", "--log-decimals", "0"},
                                                  "2011-01-01 00:00 Loging Kind : LOG2 Loging Count : 1\r\n"
                                                  "R-A,S-A,T-A\r\n"
                                                  "11,12,13\r\n"},
                                         KindCase{"power with a restoration marker",
                                                  {"--log-kind", "2", "--log-records", "2", "--log-decimals", "1",
                                                   "--log-restoration", "2", "--log-start", "2011-03-11T14:00"},
                                                  "2011-03-11 14:00 Loging Kind : LOG3 Loging Count : 2\r\n"
                                                  "R-kW,S-kW,T-kW,Total_kW\r\n"
                                                  "2.1,3.1,4.1,9.3\r\n"
                                                  "停電後再起動時間 2011-03-11  14:02 \r\n"},
                                         KindCase{"energy with its unit",
                                                  {"--log-kind", "3", "--log-records", "1", "--log-decimals", "2"},
                                                  "2011-01-01 00:00 Loging Kind : LOG4 Loging Count : 1\r\n"
                                                  "kWh/MWh,unit(0:kWh/1:MWh)\r\n"
                                                  "1.01,0\r\n"}),
                         NamedBy<&KindCase::what>());

struct RefusalCase {
    const char* what;
    std::vector<std::string> simulator;
    std::uint32_t status;  // the word of the result
    // Once the header has been read, the total is five per record: 4001 records give 20005 and
    // none gives 0. The refusals that come before the count is known leave it at 300.
    std::int32_t progressTotal;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }

class LogRefusals : public LogAcquisition, public testing::WithParamInterface<RefusalCase> {};

TEST_P(LogRefusals, ReadNoRecordAndWriteNoFile)
{
    const RefusalCase& c = GetParam();
    StartLog(c.simulator);
    EXPECT_EQ(LogWorker(*doc_), c.status);
    EXPECT_EQ(doc_->Link().ProgressTotal(), c.progressTotal);
    // A write to 0x0903 selects a record, so its absence shows that the refusal came before any
    // record was fetched.
    for (const RecordedRequest& r : Requests())
        EXPECT_NE(r.reg, 0x0903) << "no record is selected";
    EXPECT_FALSE(fs::exists(ExpectedFolder() / "VMR24_14-46-05_log.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, LogRefusals,
    testing::Values(RefusalCase{"meter logging", {"--logging"}, 0x40000000, 300},
                    RefusalCase{"status unreadable", {"--fault", "0x0110:exception=2"}, 0x20000000, 300},
                    RefusalCase{"header unreadable", {"--fault", "0x0901:silent"}, 0x20000000, 300},
                    RefusalCase{"no records", {"--log-records", "0"}, 0x10000000, 0},
                    RefusalCase{"too many records", {"--log-records", "4001"}, 0x10000000, 20005}),
    NamedBy<&RefusalCase::what>());

TEST_F(LogAcquisition, AcceptsTheLargestLog)
{
    StartLog({"--log-records", "4000"});
    ASSERT_EQ(LogWorker(*doc_), 0u);
    std::ifstream csv(doc_->m_logFilePath);
    int lines = 0;
    for (std::string line; std::getline(csv, line);)
        ++lines;
    // 4000 records plus the header and the title line. One record more is refused, as the "too
    // many records" case shows.
    EXPECT_EQ(lines, 4002);
}

TEST_F(LogAcquisition, NeverOverwritesAnEarlierFile)
{
    StartLog({"--log-records", "1"});
    ASSERT_EQ(LogWorker(*doc_), 0u);
    const auto first = fs::file_size(doc_->m_logFilePath);
    // The clock has not moved, so the second run arrives at the same file name and has to fail
    // instead of truncating or appending.
    EXPECT_EQ(LogWorker(*doc_), 0x20000000u) << "same device, same second";
    EXPECT_EQ(fs::file_size(doc_->m_logFilePath), first);
}

TEST_F(LogAcquisition, FailedRecordClosesTheFileAndTheNextStartsAfresh)
{
    // The trailing 5 limits how many requests go unanswered, which lets the later run on the same
    // simulator succeed.
    StartLog({"--log-records", "3", "--fault", "0x0905:silent:5"});
    EXPECT_EQ(LogWorker(*doc_), 0xFFFFFFFFu) << "no reply to the first record";
    EXPECT_FALSE(doc_->m_logFile.IsOpen());
    // After a failed record the file stays, holding just its two heading lines; a failed write,
    // tested below, removes it.
    EXPECT_EQ(ReadCsv(doc_->m_logFilePath), "2011-01-01 00:00 Loging Kind : LOG1 Loging Count : 3\r\nR-V,S-V,T-V\r\n");

    // The partial file still holds the 14-46-05 name, so without this step the next run would be
    // refused as a duplicate.
    now_ += 1;
    ASSERT_EQ(LogWorker(*doc_), 0u);
    EXPECT_EQ(doc_->m_logFilePath, (ExpectedFolder() / "VMR24_14-46-06_log.csv").string());
    EXPECT_EQ(ReadCsv(doc_->m_logFilePath).substr(0, 16), "2011-01-01 00:00");
}

TEST_F(LogAcquisition, AFolderThatCannotBeMadeIsAFileProblemFoundBeforeReadingRecords)
{
    StartLog({"--log-records", "2"});
    // The temporary stream closes at the end of this statement, so a regular file already blocks
    // the folder's path when the worker starts.
    std::ofstream(doc_->m_logFolder) << "a file where the folder should be";
    EXPECT_EQ(LogWorker(*doc_), transfer::kLogFileUnwritable);
    for (const RecordedRequest& r : Requests())
        EXPECT_NE(r.reg, 0x0903);
}

TEST_F(LogAcquisition, AFailedWriteLeavesNoFileThatPassesForAWholeLog)
{
    StartLog({"--log-records", "200"});  // about 4.5 KB of CSV
    {
        // At roughly 22 bytes a record the limit is reached after some 40 of the 200, so the write
        // fails with part of the log already produced. The inner block confines the limit to the
        // worker's run.
        FileSizeLimit limit(1000);
        EXPECT_EQ(LogWorker(*doc_), transfer::kLogFileUnwritable);
    }
    EXPECT_FALSE(doc_->m_logFile.IsOpen());
    EXPECT_FALSE(fs::exists(doc_->m_logFilePath));
}

TEST_F(LogAcquisition, NeverFollowsALinkInThePlaceOfTheFile)
{
    StartLog({"--log-records", "1"});
    const fs::path elsewhere = workingDirectory_.Path() / "elsewhere.csv";
    fs::create_directories(ExpectedFolder());
    // The link dangles, so a check that follows links would report the name as free, and opening
    // it for writing would create elsewhere.csv.
    fs::create_symlink(elsewhere, ExpectedFolder() / "VMR24_14-46-05_log.csv");
    EXPECT_EQ(LogWorker(*doc_), 0x20000000u) << "the name is taken";
    EXPECT_FALSE(fs::exists(elsewhere));
}

// A date folder that another user planted as a link in a shared folder such as /tmp is not entered.
TEST_F(LogAcquisition, NeverEntersADateFolderLinkThatAnotherUserPlanted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link another owner (lchown) needs root";
    StartLog({"--log-records", "1"});
    const fs::path elsewhere = workingDirectory_.Path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(doc_->m_logFolder);
    // The mode of /tmp, 1777. It is set separately because the umask would trim the mode of a
    // newly created directory.
    fs::permissions(doc_->m_logFolder, fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory_symlink(elsewhere, ExpectedFolder());
    // lchown changes the owner of the link itself, where chown would follow it to the target. The
    // id only has to differ from root's, under which the test runs.
    ASSERT_EQ(::lchown(ExpectedFolder().c_str(), 4242, 4242), 0);
    EXPECT_EQ(LogWorker(*doc_), transfer::kLogFileUnwritable);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(LogAcquisition, DeviceNameCannotLeaveTheLogFolder)
{
    StartLog({"--log-records", "1"}, "../../escape");
    ASSERT_EQ(LogWorker(*doc_), 0u);
    EXPECT_EQ(fs::path(doc_->m_logFilePath).parent_path(), ExpectedFolder());
    // Each slash becomes an underscore while the dots stay, so "../../escape" turns into a single
    // path component. The parent check above is purely textual, which is why the file name is
    // compared too.
    EXPECT_EQ(fs::path(doc_->m_logFilePath).filename(), ".._.._escape_14-46-05_log.csv");
}

}  // namespace

/*
 * Checks the CSV file of a monitoring run, from its dated path through its title line to what
 * happens when a write fails. The path functions are tested on plain strings, while the other
 * tests write real files in a temporary folder and read them back. A file is used in the order
 * Create, WriteRow, Close, and one failed row ends that sequence for the object.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FileSizeLimit.h"
#include "TemporaryFolder.h"
#include "document/DatedFileNames.h"
#include "document/ShiftJis.h"
#include "monitor/MonitorCsvFile.h"
#include "monitor/MonitorSession.h"

namespace {

// Binary mode keeps the CR LF pairs and CP932 bytes as they are on disk. A file that can't be
// opened yields an empty string.
std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// std::tm counts years from 1900 and months from 0, so this is 2024-03-05 14:07:59.
std::tm StartOfRun()
{
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 59;
    return t;
}

ReadingTexts::FileFields Fields() { return ReadingTexts::Failed().file; }

TEST(MonitorCsvFile, DatedFolderAndANameThatStaysInIt)
{
    EXPECT_EQ(DateFolder("/data/monitor", StartOfRun()), "/data/monitor/2024-03-05");
    EXPECT_EQ(DateFolder("/data/monitor/", StartOfRun()), "/data/monitor/2024-03-05");
    EXPECT_EQ(MonitorCsvFile::FilePath("/data/2024-03-05", "第1工場", StartOfRun()),
              "/data/2024-03-05/第1工場_14-07-59.csv");
    // Each of the four slashes becomes an underscore while the dots stay. Without separators ".."
    // is just part of a file name and can't lead out of the folder.
    EXPECT_EQ(MonitorCsvFile::FilePath("/data/2024-03-05", "../../etc/cron.d/x", StartOfRun()),
              "/data/2024-03-05/.._.._etc_cron.d_x_14-07-59.csv");
}

TEST(MonitorCsvFile, NewFileStartsWithTheTitlesInCp932)
{
    const TemporaryFolder folder;
    const auto path = folder.Path() / "VMR24_14-07-59.csv";
    MonitorCsvFile file;
    ASSERT_TRUE(file.Create(path.string(), MonitorEnvironment::Real().createFile));
    ASSERT_TRUE(file.WriteRow(StartOfRun(), Fields()));
    ASSERT_TRUE(file.Close());

    // The literal is split wherever a hex escape is followed by a letter such as b, d or f. C++
    // would otherwise read that letter as a further digit of the escape.
    const std::string titles = "\x8E\x9E\x8A\xD4[\x94N/\x8C\x8E/\x93\xFA \x8E\x9E:\x95\xAA:\x95"
                               "b],\x90\xCF\x8EZ\x93"
                               "d\x97\xCD[kWh/MWh],\x90\xCF\x8EZ\x93"
                               "d\x97\xCD\x92P\x88\xCA[0:kWh/1:MWh],\x97L\x8C\xF8\x93"
                               "d\x97\xCD[kW], \x96\xB3\x8C\xF8\x93"
                               "d\x97\xCD[kvar],\x82q\x91\x8A\x93"
                               "d\x97\xAC[A],\x82r\x91\x8A\x93"
                               "d\x97\xAC[A],\x82s\x91\x8A\x93"
                               "d\x97\xAC[A],\x82q\x91\x8A\x93"
                               "d\x88\xB3[V],\x82r\x91\x8A\x93"
                               "d\x88\xB3[V],\x82s\x91\x8A\x93"
                               "d\x88\xB3[V],\x97\xCD\x97\xA6,\x93"
                               "d\x8C\xB9\x8E\xFC\x94g\x90\x94[Hz],\x93\xF1\x8E_\x89\xBB\x92Y\x91"
                               "f\x94r\x8Fo\x97\xCA[kg]\r\n";
    EXPECT_EQ(Bytes(path), titles + MonitorCsvFile::Row(StartOfRun(), Fields()) + "\r\n");
}

// A row that does not reach the disk ends the file's saving: the partial file
// is neither written on nor opened again.
TEST(MonitorCsvFile, ARowThatFailsClosesTheFileForGood)
{
    const TemporaryFolder folder;
    const std::string path = (folder.Path() / "VMR24_14-07-59.csv").string();
    MonitorCsvFile file;
    {
        // Room for the title line and a few bytes of the row.
        const FileSizeLimit limit(Utf8ToCp932(MonitorCsvFile::TitleLine())->size() + 10);
        // The title fits, so Create succeeds. Its CR LF takes two of the ten spare bytes, which
        // leaves eight for a row whose date and time alone need 19.
        ASSERT_TRUE(file.Create(path, MonitorEnvironment::Real().createFile));
        EXPECT_FALSE(file.WriteRow(StartOfRun(), Fields()));
    }
    // The size limit went out of scope with the block above, so these refusals come from the file
    // object's own state and not from a lack of room.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.WriteRow(StartOfRun(), Fields()));
    EXPECT_FALSE(file.Create(path, MonitorEnvironment::Real().createFile));
}

}  // namespace

// The session's bookkeeping, driven by scripted polls: which meters a poll
// reaches, their files, the delays and the decimal counts.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "CaseName.h"
#include "FileSizeLimit.h"
#include "SilentPort.h"
#include "TemporaryFolder.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/DatedFileNames.h"
#include "document/ShiftJis.h"
#include "monitor/MonitorCsvFile.h"
#include "monitor/MonitorSession.h"

namespace {

using Saving = MeterReading::Saving;
using DecimalRead = MeterPoll::DecimalRead;

// Energy 1234.5 kWh; the powers, currents and others as the decimal counts make them.
constexpr std::array<std::int32_t, 12> kRegisters{1234, -120, 10500, 10400, 10600, 2001, 2003, 1998, 98, 500, 12345, 1};

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class MonitorSessionTest : public testing::Test {
protected:
    MonitorSessionTest()
    {
        start_.tm_year = 124;
        start_.tm_mon = 2;
        start_.tm_mday = 5;
        start_.tm_hour = 14;
        start_.tm_min = 7;
        start_.tm_sec = 59;
        options_.folder = folder_.Path().string();
        options_.save = true;
    }

    // Each document is allocated on its own, so the returned reference and the pointers in
    // documents_ stay valid when more are added. The order of the calls is the order of polling.
    // Add documents before StartSession.
    Cglt30_loaderDoc& AddDocument(const std::string& name, const std::string& address)
    {
        owned_.push_back(std::make_unique<Cglt30_loaderDoc>(name, address));
        documents_.push_back(owned_.back().get());
        return *owned_.back();
    }

    // File creation stays real and just the clock is replaced. The lambda reads start_ when it is
    // called, so the session's file names and row times match those that PathOf and the tests work
    // out from start_.
    MonitorEnvironment Scripted()
    {
        MonitorEnvironment environment = MonitorEnvironment::Real();
        environment.localTime = [this] { return start_; };
        return environment;
    }

    // The meters as their documents describe them.
    const std::vector<MonitoredMeter>& Meters()
    {
        meters_.clear();
        for (const Cglt30_loaderDoc* document : documents_)
            meters_.push_back(MonitoredMeter::Of(*document));
        return meters_;
    }

    void StartSession() { ASSERT_TRUE(session_.Start(Meters(), options_, port_.Port())); }

    // The poll of the next tick, as the meter answered it.
    MeterPoll Answered(DecimalRead decimalRead = DecimalRead::NotTried, std::int32_t decimalCounts = 0)
    {
        // Starting from a real Poll moves the session on by one tick and supplies the address that
        // Apply matches documents against. Just the answer is then filled in, so each call uses up
        // one tick and the result must be applied in turn.
        MeterPoll poll = Polled();
        poll.ok = true;
        poll.raw = kRegisters;
        poll.decimalRead = decimalRead;
        poll.decimalCounts = decimalCounts;
        return poll;
    }

    // A poll told to stop at once: the tick's address and time, nothing read.
    MeterPoll Polled()
    {
        // With the stop already requested, the poll doesn't wait for an answer that the silent
        // port would never give.
        std::stop_source stopped;
        stopped.request_stop();
        return session_.Poll(stopped.get_token());
    }

    // Worked out from the name and start_ instead of being read from the document, so a test can
    // put a file there before the session starts.
    std::string PathOf(const std::string& name) const
    {
        return MonitorCsvFile::FilePath(DateFolder(options_.folder, start_), name, start_);
    }

    SilentPort port_;
    TemporaryFolder folder_;
    std::tm start_{};
    MonitorOptions options_;
    std::vector<std::unique_ptr<Cglt30_loaderDoc>> owned_;
    std::vector<Cglt30_loaderDoc*> documents_;
    std::vector<MonitoredMeter> meters_;
    MonitorSession session_{Scripted()};
};

struct IntervalCase {
    std::int32_t interval;
    std::int32_t clamped;
};

// What the case is, as its test name and in failure reports.
std::string NameOf(const IntervalCase& c) { return IntegerName(c.interval) + "_ms"; }

void PrintTo(const IntervalCase& c, std::ostream* os) { *os << NameOf(c); }

class MonitorInterval : public MonitorSessionTest, public testing::WithParamInterface<IntervalCase> {};

// Start takes the options by reference and stores the clamped interval in them. With a single
// document each tick ends a cycle, so NextDelay gives the full interval straight after the first
// Apply.
TEST_P(MonitorInterval, IsClampedAndWrittenBack)
{
    AddDocument("VMR24", "1");
    options_.interval = GetParam().interval;
    StartSession();
    EXPECT_EQ(options_.interval, GetParam().clamped);
    session_.Apply(Answered());
    EXPECT_TRUE(session_.CycleEnded());
    EXPECT_EQ(session_.NextDelay(), GetParam().clamped);
}

INSTANTIATE_TEST_SUITE_P(Intervals, MonitorInterval,
                         testing::Values(IntervalCase{1, 500}, IntervalCase{4'000'000, 3'600'000},
                                         IntervalCase{60'000, 60'000}),
                         [](const testing::TestParamInfo<IntervalCase>& row) { return NameOf(row.param); });

TEST_F(MonitorSessionTest, PollsOneMeterPerTickInDocumentOrder)
{
    AddDocument("A", "3");
    AddDocument("B", "258");  // only the low byte goes on the line
    AddDocument("C", "1");
    options_.interval = 10'000;
    options_.save = false;
    StartSession();
    struct Tick {
        std::uint8_t address;
        std::size_t meter;
        int delay;
    };
    for (const Tick tick : {Tick{3, 0, 500}, Tick{2, 1, 500}, Tick{1, 2, 10'000}, Tick{3, 0, 500}}) {
        const MeterPoll poll = Polled();
        EXPECT_EQ(poll.address, tick.address);
        const std::vector<MeterReading> readings = session_.Apply(poll);
        ASSERT_EQ(readings.size(), 1u);
        EXPECT_EQ(readings[0].meter, &meters_[tick.meter]);
        EXPECT_EQ(readings[0].saving, Saving::Off);
        EXPECT_EQ(session_.NextDelay(), tick.delay);
    }
}

TEST_F(MonitorSessionTest, AnExistingFileIsLeftUntouchedAndNothingIsSaved)
{
    AddDocument("VMR24", "1");
    std::filesystem::create_directory(DateFolder(options_.folder, start_));
    std::ofstream(PathOf("VMR24"), std::ios::binary) << "an earlier run\r\n";
    StartSession();

    for (int tick = 0; tick < 2; ++tick) {
        const std::vector<MeterReading> readings = session_.Apply(Answered());
        ASSERT_EQ(readings.size(), 1u);
        EXPECT_EQ(readings[0].saving, Saving::Unsaved);
        EXPECT_EQ(readings[0].texts.energy, "1234.5");
    }
    EXPECT_EQ(Bytes(PathOf("VMR24")), "an earlier run\r\n");
}

TEST_F(MonitorSessionTest, TwoDocumentsOfOneNameShareAPathAndTheSecondSavesNothing)
{
    AddDocument("VMR24", "1");
    AddDocument("VMR24", "2");
    StartSession();
    EXPECT_EQ(session_.FilePath(meters_[1]), session_.FilePath(meters_[0]));

    EXPECT_EQ(session_.Apply(Answered()).at(0).saving, Saving::Saving);
    EXPECT_EQ(session_.Apply(Answered()).at(0).saving, Saving::Unsaved);
    session_.Stop();
    EXPECT_TRUE(session_.FilesComplete());
    std::istringstream lines(Bytes(PathOf("VMR24")));
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
        ++count;
    EXPECT_EQ(count, 2);  // the titles and the first document's row
}

TEST_F(MonitorSessionTest, OnePollReachesEveryDocumentOfItsAddress)
{
    AddDocument("A", "7");
    AddDocument("B", "7");
    StartSession();

    const std::vector<MeterReading> readings = session_.Apply(Answered());
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_FALSE(session_.CycleEnded());  // the address is polled once per meter
    for (std::size_t i = 0; i < readings.size(); ++i) {
        EXPECT_EQ(readings[i].meter, &meters_[i]);
        EXPECT_EQ(readings[i].texts.energy, "1234.5");
        EXPECT_NE(Bytes(session_.FilePath(meters_[i])).find("\r\n2024/03/05 14:07:59,1234.5,"), std::string::npos);
    }
}

TEST_F(MonitorSessionTest, DecimalCountsFromTheMeterAtTheFirstGoodReading)
{
    AddDocument("VMR24", "1");
    options_.save = false;
    StartSession();

    EXPECT_EQ(session_.Apply(Polled()).at(0).texts.current[0], "ERROR");
    // Currents 3 decimals, powers 2.
    EXPECT_EQ(session_.Apply(Answered(DecimalRead::Read, 0x0203)).at(0).texts.current[0], "10.500");
    const MeterReading later = session_.Apply(Answered()).at(0);
    EXPECT_EQ(later.texts.current[0], "10.500");
    EXPECT_EQ(later.texts.activePower, "12.34");
}

// A meter without register 0x1999: every meter's texts take their own document's counts.
TEST_F(MonitorSessionTest, DecimalCountsFromEachDocumentWhenTheMeterHasNone)
{
    Cglt30_loaderDoc& wide = AddDocument("600A", "1");
    wide.decimalPoint = 1;
    wide.currentScaleHigh = 6000;  // 600 A, 100 V: power alarm decimals 2
    AddDocument("5A", "2");        // decimal point 3, 5 A, 100 V: power alarm decimals 4
    options_.save = false;
    StartSession();

    const MeterReading first = session_.Apply(Answered(DecimalRead::Failed)).at(0);
    EXPECT_EQ(first.texts.current[0], "1050.0");
    EXPECT_EQ(first.texts.activePower, "12.34");
    const MeterReading second = session_.Apply(Answered()).at(0);
    EXPECT_EQ(second.texts.current[0], "10.500");
    EXPECT_EQ(second.texts.activePower, "0.1234");
}

// A date folder that another user planted as a link in a shared folder such as /tmp is not entered.
TEST_F(MonitorSessionTest, NeverEntersADateFolderLinkThatAnotherUserPlanted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link another owner (lchown) needs root";
    const std::filesystem::path shared = folder_.Path() / "shared";
    const std::filesystem::path elsewhere = folder_.Path() / "elsewhere";
    std::filesystem::create_directories(shared);
    std::filesystem::create_directories(elsewhere);
    // Open to all users with the sticky bit set, which is how /tmp is normally set up.
    std::filesystem::permissions(shared, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    options_.folder = shared.string();
    const std::string dateFolder = DateFolder(options_.folder, start_);
    std::filesystem::create_directory_symlink(elsewhere, dateFolder);
    // lchown changes the owner of the link itself; chown would follow it and change the target
    // folder. The id merely has to differ from the user running the test.
    ASSERT_EQ(::lchown(dateFolder.c_str(), 4242, 4242), 0);
    AddDocument("VMR24", "1");
    StartSession();

    EXPECT_EQ(session_.Apply(Answered()).at(0).saving, Saving::Unsaved);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

// A line of mixed meters: each keeps the counts of its own first good reading.
TEST_F(MonitorSessionTest, DecimalCountsPerMeter)
{
    AddDocument("A", "1");
    AddDocument("B", "2");
    options_.save = false;
    StartSession();
    struct Tick {
        DecimalRead read;
        std::int32_t counts;
        const char* current;
        const char* activePower;
    };
    const Tick ticks[] = {
        {DecimalRead::Read, 0x0203, "10.500", "12.34"},    // meter 1: currents 3, powers 2
        {DecimalRead::Read, 0x0101, "1050.0", "123.4"},    // meter 2: currents 1, powers 1
        {DecimalRead::NotTried, 0, "10.500", "12.34"},     // meter 1 again
        {DecimalRead::NotTried, 0, "1050.0", "123.4"},     // meter 2 again
    };
    for (const Tick& tick : ticks) {
        const MeterReading reading = session_.Apply(Answered(tick.read, tick.counts)).at(0);
        EXPECT_EQ(reading.texts.current[0], tick.current) << reading.meter->name;
        EXPECT_EQ(reading.texts.activePower, tick.activePower) << reading.meter->name;
    }
}

TEST_F(MonitorSessionTest, EveryRunDecidesItsDecimalSourceAnew)
{
    AddDocument("VMR24", "1").decimalPoint = 1;
    options_.save = false;
    StartSession();
    session_.Apply(Answered(DecimalRead::Read, 0x0203));
    // Stop ends the first run, so the second StartSession begins on the same session object with
    // counts from that run behind it.
    session_.Stop();

    StartSession();
    // Counts kept from the first run would give 10.500. The result 1050.0 comes from the
    // document's decimal point of 1.
    EXPECT_EQ(session_.Apply(Answered(DecimalRead::Failed)).at(0).texts.current[0], "1050.0");
}

// A full disk: the file keeps its whole lines only, says it could not be
// written (it was made), and the readings go on.
TEST_F(MonitorSessionTest, ARowThatFailsIsCutOffAndShowsAsUnwritten)
{
    AddDocument("VMR24", "1");
    StartSession();
    const std::string title = *Utf8ToCp932(MonitorCsvFile::TitleLine()) + "\r\n";
    const std::string firstRow = MonitorCsvFile::Row(start_, ReadingTexts::Failed().file) + "\r\n";
    {
        // Room for the title line, one row and a few bytes of the next.
        const FileSizeLimit limit(title.size() + firstRow.size() + 10);
        EXPECT_EQ(session_.Apply(Polled()).at(0).saving, Saving::Saving);
        EXPECT_EQ(session_.Apply(Answered()).at(0).saving, Saving::Unwritten);
    }
    const MeterReading later = session_.Apply(Answered()).at(0);
    EXPECT_EQ(later.saving, Saving::Unwritten);
    EXPECT_EQ(later.texts.energy, "1234.5");
    session_.Stop();
    EXPECT_FALSE(session_.FilesComplete());
    EXPECT_EQ(Bytes(PathOf("VMR24")), title + firstRow);
}

TEST_F(MonitorSessionTest, AFileThatTakesNoTitleShowsAsUnwritten)
{
    MonitorEnvironment full = Scripted();
    full.createFile = [](const std::string&) { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); };
    MonitorSession session(full);
    AddDocument("VMR24", "1");
    ASSERT_TRUE(session.Start(Meters(), options_, port_.Port()));
    std::stop_source stopped;
    stopped.request_stop();
    for (int tick = 0; tick < 2; ++tick)
        EXPECT_EQ(session.Apply(session.Poll(stopped.get_token())).at(0).saving, Saving::Unwritten);
}

// What a log rotation leaves at a monitor file's path before the service is
// told to reopen its files, and where its rows go then.
struct RotationCase {
    const char* description;
    // Turns the file at path into what the rotation leaves; rotated is where it may move it.
    // A link there points at an empty file, which must stay so.
    void (*rotate)(const std::string& path, const std::string& rotated);
    int openError;
    std::size_t rowsAtPath;     // after one row before the reopening and one after
    std::size_t rowsInRotated;  // the old file's rows, when it was moved
};

void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.description; }

const RotationCase kRotations[] = {
    {"renamed away", [](const std::string& path, const std::string& rotated) {
         std::filesystem::rename(path, rotated);
     }, 0, 1, 1},
    {"renamed and made anew empty", [](const std::string& path, const std::string& rotated) {
         std::filesystem::rename(path, rotated);
         std::ofstream{path};
     }, 0, 1, 1},
    {"left in place", [](const std::string&, const std::string&) {}, 0, 2, 0},
    {"renamed and a link put there", [](const std::string& path, const std::string& rotated) {
         std::filesystem::rename(path, rotated);
         std::ofstream{path + ".other"};
         std::filesystem::create_symlink(path + ".other", path);
     }, ELOOP, 0, 1},
};

class MonitorFileRotation : public MonitorSessionTest, public testing::WithParamInterface<RotationCase> {};

// The rows of a monitor file after its title line; none when it has no title line.
std::size_t RowsOf(const std::string& path)
{
    const std::string bytes = Bytes(path);
    const std::string title = *Utf8ToCp932(MonitorCsvFile::TitleLine()) + "\r\n";
    if (!bytes.starts_with(title))
        return 0;
    EXPECT_TRUE(bytes.ends_with("\r\n")) << "ends within a row";
    return static_cast<std::size_t>(std::ranges::count(bytes, '\n')) - 1;
}

TEST_P(MonitorFileRotation, PutsTheNextRowsAtThePath)
{
    AddDocument("VMR24", "1");
    StartSession();
    const std::string path = PathOf("VMR24");
    const std::string rotated = path + ".1";
    session_.Apply(Polled());
    GetParam().rotate(path, rotated);

    const std::vector<ReopenedFile> reopened = session_.ReopenFiles();
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].path, path);
    EXPECT_EQ(reopened[0].closeError, 0);
    EXPECT_EQ(reopened[0].openError, GetParam().openError);
    const Saving after = GetParam().openError == 0 ? Saving::Saving : Saving::Unwritten;
    EXPECT_EQ(session_.Apply(Polled()).at(0).saving, after);
    session_.Stop();
    EXPECT_TRUE(session_.FilesComplete());
    EXPECT_EQ(RowsOf(path), GetParam().rowsAtPath);
    if (GetParam().rowsInRotated != 0) {
        EXPECT_EQ(RowsOf(rotated), GetParam().rowsInRotated);
    }
}

INSTANTIATE_TEST_SUITE_P(Rotations, MonitorFileRotation, testing::ValuesIn(kRotations),
                         NamedBy<&RotationCase::description>{});

// Only the files being written are reopened: one not made yet comes at its first row as ever.
TEST_F(MonitorSessionTest, ReopensNoFileBeforeItsFirstRow)
{
    AddDocument("VMR24", "1");
    StartSession();
    EXPECT_TRUE(session_.ReopenFiles().empty());
    EXPECT_EQ(session_.Apply(Polled()).at(0).saving, Saving::Saving);
    session_.Stop();
    EXPECT_EQ(RowsOf(PathOf("VMR24")), 1u);
}

}  // namespace

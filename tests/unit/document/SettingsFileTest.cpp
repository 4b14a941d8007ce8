/*
 * Saves settings documents to disk, loads them back and compares the bytes with files built here
 * by hand. A file is a device name behind a length field, followed by 240 little-endian 32-bit
 * values; DefaultValues and Concat supply the bytes that most tests start from and then alter. The
 * SettingsFileTest fixture gives a test its own folder, and the suites for name forms, damaged
 * files and protected files derive from it to run one body over a table. Failure is checked from
 * both sides: a refused load leaves the document as it was, and a refused save leaves the previous
 * file.
 */
#include "CaseName.h"
#include "FileSizeLimit.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first whatever the host's byte order. The cast to unsigned makes the shift
// of a negative value well defined: -2 gives FE FF FF FF and 5000 gives 88 13 00 00.
void AppendInt32(Bytes& bytes, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

// The 240 values of a new document whose dialog gave address 1, in file order.
Bytes DefaultValues()
{
    Bytes bytes;
    // Positions 1 to 12, counted from 1 as in the position test below.
    for (std::int32_t v : {1, 1, 0, 0, 5000, 3, 0, 0, 1, -15, -15, -15})
        AppendInt32(bytes, v);
    // Positions 13 to 33.
    for (int i = 0; i < 21; ++i)  // doMode .. diMode
        AppendInt32(bytes, 0);
    // Positions 34 to 44. The two 257 are dates, 1 x 256 + 1 for 1 January.
    for (std::int32_t v : {0, 0, 0, 2011, 2011, 257, 257, 0, 0, 0, 2000})
        AppendInt32(bytes, v);
    // Positions 45 to 239: three enables, then four tables of 3 x 16 entries, 195 values in all.
    // The coefficient after them is number 240.
    for (int i = 0; i < 3 + 4 * 48; ++i)  // tsEnable, then the four sub-signal tables
        AppendInt32(bytes, 0);
    AppendInt32(bytes, 378);
    return bytes;
}

// Takes head by value, so the caller's bytes stay unchanged and calls can be nested.
Bytes Concat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests apart that run at the same time.
        folder_ = fs::temp_directory_path() /
            ("lod-test-" + std::to_string(::getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        // The name of a parameterised test contains a slash, so the path can be more than one
        // level deep.
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // Returns what is really on disk after the save. The document is not const because saving runs
    // its storeViews hook, which may change it.
    Bytes Save(Cglt30_loaderDoc& doc, const std::string& name = "doc.lod")
    {
        std::string error;
        EXPECT_TRUE(SaveDocumentFile(doc, PathOf(name), error)) << error;
        return ReadBytes(name);
    }

    // A file that cannot be opened gives empty bytes, which then fail the caller's comparison.
    Bytes ReadBytes(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // The stream is a temporary, so it is flushed and closed before the path is returned for
    // loading.
    std::string WriteBytes(const Bytes& bytes, const std::string& name = "in.lod") const
    {
        std::ofstream(PathOf(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return PathOf(name);
    }

    fs::path folder_;
};

TEST_F(SettingsFileTest, NewDocumentSavesToTheKnown964Bytes)
{
    Cglt30_loaderDoc doc("ABC", "1");
    const Bytes saved = Save(doc);
    // One length byte, three name bytes and 240 x 4 value bytes make 964. This is an assertion
    // because the slices below need that size.
    ASSERT_EQ(saved.size(), 964u);
    EXPECT_EQ(saved, Concat({0x03, 'A', 'B', 'C'}, DefaultValues()));
    // Spelled out as literals, so the byte order is also checked without relying on AppendInt32.
    EXPECT_EQ(Bytes(saved.begin() + 4, saved.begin() + 8), (Bytes{0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(saved.begin() + 20, saved.begin() + 24), (Bytes{0x88, 0x13, 0x00, 0x00}));
    EXPECT_EQ(Bytes(saved.end() - 4, saved.end()), (Bytes{0x7A, 0x01, 0x00, 0x00}));
}

TEST_F(SettingsFileTest, EachParameterSitsAtItsPosition)
{
    // The value -2 occurs nowhere among the defaults, so a field written to the wrong place cannot
    // go unnoticed.
    const struct {
        std::function<void(Cglt30_loaderDoc&)> set;
        int position;  // 1-based, as in the file description
    } cases[] = {
        {[](auto& d) { d.commAddress = -2; }, 1},           {[](auto& d) { d.decimalPoint = -2; }, 6},
        {[](auto& d) { d.lightLoadLimiter = -2; }, 9},      {[](auto& d) { d.pfCorrectionAngle[2] = -2; }, 12},
        {[](auto& d) { d.doSetValue[0] = -2; }, 16},        {[](auto& d) { d.doLatching[1] = -2; }, 20},
        {[](auto& d) { d.doPulseKind[2] = -2; }, 30},       {[](auto& d) { d.diMode[2] = -2; }, 33},
        {[](auto& d) { d.logEndYear = -2; }, 38},           {[](auto& d) { d.logStartDate = -2; }, 39},
        {[](auto& d) { d.logCapacityWarning = -2; }, 44},   {[](auto& d) { d.tsEnable[2] = -2; }, 47},
        {[](auto& d) { d.tsStartWeekday[0][1] = -2; }, 49}, {[](auto& d) { d.tsStartTime[1][2] = -2; }, 96 + 16 + 2},
        {[](auto& d) { d.tsEndWeekday[2][15] = -2; }, 191}, {[](auto& d) { d.tsEndTime[2][15] = -2; }, 239},
        {[](auto& d) { d.co2Coefficient = -2; }, 240},
    };
    for (const auto& c : cases) {
        Cglt30_loaderDoc doc("ABC", "1");
        c.set(doc);
        Bytes expected = Concat({0x03, 'A', 'B', 'C'}, DefaultValues());
        const Bytes minusTwo{0xFE, 0xFF, 0xFF, 0xFF};
        // The name field takes four bytes, so position 1 starts at offset 4 and position 240 at
        // offset 960.
        std::copy(minusTwo.begin(), minusTwo.end(), expected.begin() + 4 + 4 * (c.position - 1));
        // Compares the whole file: the changed field must land in its place and no other value may
        // move.
        EXPECT_EQ(Save(doc), expected) << "position " << c.position;
    }
}

TEST_F(SettingsFileTest, SavingLetsTheViewsStoreFirst)
{
    Cglt30_loaderDoc doc("ABC", "1");
    doc.storeViews = [&doc] { doc.wiringSystem = 4; };
    // Offset 8 is the low byte of position 2, so the hook must have run before the bytes were put
    // together.
    EXPECT_EQ(Save(doc)[8], 4);
}

TEST_F(SettingsFileTest, RoundTripKeepsEveryValueButMovingAverage)
{
    Cglt30_loaderDoc saved("計器 1", "17");
    saved.currentScaleHigh = 60000;
    saved.doMode = {1, 5, 13};
    // 23:59 packed as hour x 256 + minute, 5947, in the last entry of the last table.
    saved.tsEndTime[2][15] = 23 * 256 + 59;
    saved.co2Coefficient = 555;
    saved.movingAverage = 2;
    saved.movingAverageSource = ValueSource::Meter;
    Save(saved);

    Cglt30_loaderDoc loaded;
    // Preset to another source, so the NotKnown expected below has to come from the load and not
    // from the constructor.
    loaded.movingAverageSource = ValueSource::User;
    std::string error;
    ASSERT_TRUE(LoadDocumentFile(loaded, PathOf("doc.lod"), error)) << error;
    EXPECT_EQ(loaded.deviceName, "計器 1");
    EXPECT_EQ(loaded.commAddress, 17);
    EXPECT_EQ(loaded.currentScaleHigh, 60000);
    EXPECT_EQ(loaded.doMode, saved.doMode);
    EXPECT_EQ(loaded.tsEndTime, saved.tsEndTime);
    EXPECT_EQ(loaded.co2Coefficient, 555);
    EXPECT_EQ(loaded.movingAverage, 8);  // not in the file, so not known either
    EXPECT_EQ(loaded.movingAverageSource, ValueSource::NotKnown);
}

struct NameCase {
    std::string name;  // UTF-8
    Bytes head;        // expected length field and the first name bytes
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << (c.name.size() <= 16 ? c.name : std::to_string(c.name.size()) + " bytes");
}

// A one-character name that CP932 would give back changed: the UTF-16 form with its one unit.
NameCase OneUnitUtf16(const char* name, char16_t unit)
{
    // The marker FF FE FF, a count of one unit, then the unit with its low byte first: U+00A5 ends
    // in A5 00.
    return {name,
            {0xFF, 0xFE, 0xFF, 0x01, static_cast<std::uint8_t>(unit & 0xFF), static_cast<std::uint8_t>(unit >> 8)}};
}

// Adds the parameter through WithParamInterface because the fixture already derives from
// testing::Test.
class NameFormTest : public SettingsFileTest, public testing::WithParamInterface<NameCase> {};

TEST_P(NameFormTest, StoresTheLengthFormAndLoadsTheNameBack)
{
    Cglt30_loaderDoc doc(GetParam().name, "1");
    const Bytes saved = Save(doc);
    const Bytes& head = GetParam().head;
    ASSERT_GE(saved.size(), head.size());
    // Compares only the start, as the rest of a long name and the values are covered by loading
    // the file again.
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(head.size())), head);

    Cglt30_loaderDoc loaded;
    std::string error;
    ASSERT_TRUE(LoadDocumentFile(loaded, PathOf("doc.lod"), error)) << error;
    EXPECT_EQ(loaded.deviceName, GetParam().name);
    // The last value in the file: it comes out right only if the loader took exactly the name's
    // bytes and nothing more.
    EXPECT_EQ(loaded.co2Coefficient, 378);
}

// Lengths up to 254 take one byte. From 255 on, FF introduces two bytes, so 300 is FF 2C 01. A
// length of 0xFFFE would then read FF FE FF, the UTF-16 marker, so it moves on to four bytes after
// FF FF FF. The UTF-16 form counts units, not characters: the emoji is a surrogate pair, which
// makes four units of three characters.
INSTANTIATE_TEST_SUITE_P(
    Forms, NameFormTest,
    testing::Values(NameCase{"", {0x00, 0x01}}, NameCase{std::string(254, 'x'), {0xFE, 'x'}},
                    NameCase{std::string(255, 'x'), {0xFF, 0xFF, 0x00, 'x'}},
                    NameCase{std::string(300, 'x'), {0xFF, 0x2C, 0x01, 'x'}},
                    NameCase{std::string(0xFFFE, 'x'), {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00, 'x'}},
                    // CP932 in the file
                    NameCase{"電力計", {0x06, 0x93, 0x64, 0x97, 0xCD, 0x8C, 0x76}},
                    // not in CP932: the UTF-16 form, nothing lost
                    NameCase{"A\u00e9\U0001F600",
                             {0xFF, 0xFE, 0xFF, 0x04, 0x41, 0x00, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE}},
                    // CP932 takes these in but hands back another character
                    OneUnitUtf16("¥", 0x00A5), OneUnitUtf16("〜", 0x301C), OneUnitUtf16("−", 0x2212),
                    OneUnitUtf16("‾", 0x203E), OneUnitUtf16("¢", 0x00A2), OneUnitUtf16("£", 0x00A3),
                    OneUnitUtf16("¬", 0x00AC), OneUnitUtf16("—", 0x2014), OneUnitUtf16("‖", 0x2016),
                    // ... while their full-width forms come back as they went
                    NameCase{"～", {0x02, 0x81, 0x60}}),
    [](const testing::TestParamInfo<NameCase>& row) {
        // Long names are called by their size, which keeps the test names short and still
        // distinct.
        const std::string& name = row.param.name;
        return name.size() <= 16 ? SpelledName(name) : IntegerName(static_cast<std::int64_t>(name.size())) + "_bytes";
    });

TEST_F(SettingsFileTest, LoadsTheUtf16NameFormWithALongLength)
{
    // Built by hand because a save would store this character as CP932, as the 電力計 row shows.
    Bytes file{0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01};  // marker, then 300 units in the three-byte form
    for (int i = 0; i < 300; ++i) {
        file.push_back(0xFB);  // U+96FB 電
        file.push_back(0x96);
    }
    Cglt30_loaderDoc doc;
    std::string error;
    ASSERT_TRUE(LoadDocumentFile(doc, WriteBytes(Concat(file, DefaultValues())), error)) << error;
    std::string expected;
    for (int i = 0; i < 300; ++i)
        expected += "電";
    EXPECT_EQ(doc.deviceName, expected);
}

TEST_F(SettingsFileTest, IgnoresBytesAfterTheLastValue)
{
    Cglt30_loaderDoc doc;
    std::string error;
    // A complete file with ten more bytes; the load must succeed and still find the last value.
    const Bytes file = Concat(Concat({0x03, 'A', 'B', 'C'}, DefaultValues()), Bytes(10, 0x55));
    ASSERT_TRUE(LoadDocumentFile(doc, WriteBytes(file), error)) << error;
    EXPECT_EQ(doc.co2Coefficient, 378);
}

struct BadFileCase {
    const char* what;
    Bytes bytes;
    // A fragment to look for in the message, not the whole text.
    const char* errorText;
};

// Cuts the end off; a size above the current one would add zero bytes instead.
Bytes Truncated(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.what; }

class BadFileTest : public SettingsFileTest, public testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, FailsWithAClearTextAndLeavesTheDocumentAlone)
{
    // The name, address and wiring system all differ from those in the table's files, so a load
    // that fails halfway after storing something would show.
    Cglt30_loaderDoc doc("keep", "5");
    doc.wiringSystem = 3;
    std::string error;
    EXPECT_FALSE(LoadDocumentFile(doc, WriteBytes(GetParam().bytes), error));
    EXPECT_NE(error.find(GetParam().errorText), std::string::npos) << error;
    EXPECT_EQ(doc.deviceName, "keep");
    EXPECT_EQ(doc.commAddress, 5);
    EXPECT_EQ(doc.wiringSystem, 3);
}

// A file whose size does not fit its contents is reported as damaged; a name whose bytes are all
// there but do not decode gets the second text.
const char* const kDamaged = "壊れている";
const char* const kBadName = "デバイス名を読み取れません";

// The huge lengths are 0x7FFFFFFF, which must be refused against the file's size before memory is
// taken for them; as UTF-16 units they need twice as many bytes, more than a signed 32-bit number
// holds. The name longer than the file claims 0xFFFD bytes where fewer than a thousand follow.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    testing::Values(
        BadFileCase{"963 bytes", Truncated(Concat({0x03, 'A', 'B', 'C'}, DefaultValues()), 963), kDamaged},
        BadFileCase{"empty", {}, kDamaged}, BadFileCase{"length only", {0xFF, 0x2C}, kDamaged},
        BadFileCase{"huge 32-bit length", Concat({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, DefaultValues()),
                    kDamaged},
        BadFileCase{"huge UTF-16 length",
                    Concat({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, DefaultValues()), kDamaged},
        BadFileCase{"name longer than the file", Concat({0xFF, 0xFD, 0xFF}, DefaultValues()), kDamaged},
        BadFileCase{"lone CP932 lead byte", Concat({0x01, 0x82}, DefaultValues()), kBadName},
        BadFileCase{"byte outside CP932", Concat({0x02, 'A', 0xFF}, DefaultValues()), kBadName},
        BadFileCase{"unpaired surrogate", Concat({0xFF, 0xFE, 0xFF, 0x01, 0x00, 0xD8}, DefaultValues()), kBadName},
        BadFileCase{"marker twice", Concat({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00}, DefaultValues()), kBadName}),
    NamedBy<&BadFileCase::what>());

// Writes a whole settings file into a FIFO for whoever opens it to read, so
// that a loader waiting on the FIFO gets a file instead of hanging the test.
class FifoFeeder {
public:
    // The thread captures copies of the path and the bytes, since it may still run after the
    // constructor's arguments are gone.
    FifoFeeder(const std::string& path, const Bytes& bytes)
        : path_(path), writer_([path, bytes] {
              sigset_t pipeSignal;  // a reader that has gone makes the write fail, not the test
              sigemptyset(&pipeSignal);
              sigaddset(&pipeSignal, SIGPIPE);
              // Blocks the signal for this thread only; the write then returns an error instead of
              // ending the process.
              pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
              const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);  // waits for a reader
              if (fd < 0)
                  return;
              // The result is ignored on purpose: a reader that leaves without reading is what the
              // test hopes for.
              [[maybe_unused]] const ssize_t written = ::write(fd, bytes.data(), bytes.size());
              ::close(fd);
          })
    {}
    ~FifoFeeder()
    {
        // A reader of our own lets the writer go if nobody else opened the FIFO.
        const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // The non-blocking open above returns at once and releases a writer still waiting in its
        // own open. The join comes before the close so that a reader exists until the writer is
        // done.
        writer_.join();
        ::close(reader);
    }

private:
    std::string path_;
    std::thread writer_;
};

TEST_F(SettingsFileTest, OnlyARegularFileIsRead)
{
    const std::string fifo = PathOf("fifo.lod");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FifoFeeder feeder(fifo, Concat({0x03, 'A', 'B', 'C'}, DefaultValues()));
    // The FIFO offers a valid settings file, so its refusal must come from the kind of file and
    // not from the content. /dev/zero never ends, so reading it to the end would hang.
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        Cglt30_loaderDoc doc;
        std::string error;
        EXPECT_FALSE(LoadDocumentFile(doc, path, error)) << path;
        EXPECT_NE(error.find(kDamaged), std::string::npos) << error;
    }
}

TEST_F(SettingsFileTest, MissingFileCannotBeOpened)
{
    Cglt30_loaderDoc doc;
    std::string error;
    EXPECT_FALSE(LoadDocumentFile(doc, PathOf("absent.lod"), error));
    EXPECT_NE(error.find("開けません"), std::string::npos) << error;
}

TEST_F(SettingsFileTest, SaveIntoMissingFolderFails)
{
    Cglt30_loaderDoc doc("ABC", "1");
    std::string error;
    EXPECT_FALSE(SaveDocumentFile(doc, PathOf("no/such/folder.lod"), error));
    EXPECT_NE(error.find("保存できません"), std::string::npos) << error;
}

TEST_F(SettingsFileTest, SavingThroughALinkReplacesTheFileItLeadsTo)
{
    fs::create_directory(folder_ / "real");
    Cglt30_loaderDoc doc("ABC", "1");
    Save(doc, "real/doc.lod");
    // A relative target is resolved from the folder of the link, not from the working directory.
    fs::create_symlink("real/doc.lod", folder_ / "link.lod");

    doc.wiringSystem = 4;
    const Bytes saved = Save(doc, "link.lod");
    EXPECT_EQ(saved[8], 4);
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.lod"));
    EXPECT_EQ(ReadBytes("real/doc.lod"), saved);
    // A single entry means the save left no temporary file beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "real"), fs::directory_iterator()), 1);
}

struct ProtectedFileCase {
    const char* what;
    std::function<void(const fs::path&)> protect;
};

void PrintTo(const ProtectedFileCase& c, std::ostream* os) { *os << c.what; }

class ProtectedFileTest : public SettingsFileTest, public testing::WithParamInterface<ProtectedFileCase> {};

TEST_P(ProtectedFileTest, IsNotReplacedAndTheMessageSaysWhy)
{
    Cglt30_loaderDoc doc("ABC", "1");
    const Bytes previous = Save(doc);
    const fs::path file = folder_ / "doc.lod";
    GetParam().protect(file);
    // Counted after the protection is applied, so the hard-linked row starts with two. Replacing
    // the file by a new one would drop the count to one.
    const auto links = fs::hard_link_count(file);

    doc.wiringSystem = 4;
    std::string error;
    EXPECT_FALSE(SaveDocumentFile(doc, file.string(), error));
    // Searching backwards from position 0 matches only at the start: the message opens with the
    // fixed text and the path, and the cause follows in brackets.
    EXPECT_EQ(error.rfind("ファイルを保存できません。\n" + file.string() + "\n(", 0), 0u) << error;
    EXPECT_EQ(ReadBytes("doc.lod"), previous);
    EXPECT_EQ(fs::hard_link_count(file), links);
}

INSTANTIATE_TEST_SUITE_P(Files, ProtectedFileTest,
                         testing::Values(ProtectedFileCase{"read-only",
                                                           [](const fs::path& file) {
                                                               // Renaming a new file over this one needs write
                                                               // access to the folder only, so the file's own mode
                                                               // would not stop a replacement.
                                                               fs::permissions(file,
                                                                               fs::perms::owner_read |
                                                                                   fs::perms::group_read |
                                                                                   fs::perms::others_read);
                                                           }},
                                         ProtectedFileCase{"hard-linked",
                                                           [](const fs::path& file) {
                                                               // After a replacement, the second name would still
                                                               // lead to the old content.
                                                               fs::create_hard_link(file,
                                                                                    file.parent_path() / "other.lod");
                                                           }}),
                         NamedBy<&ProtectedFileCase::what>());

TEST_F(SettingsFileTest, FailedSaveKeepsThePreviousFile)
{
    Cglt30_loaderDoc doc("ABC", "1");
    const Bytes previous = Save(doc);

    doc.wiringSystem = 4;
    std::string error;
    {
        // The limit is far below the 964 bytes of a file, so the save fails while writing. The
        // inner block ends before the checks.
        FileSizeLimit limit(100);
        EXPECT_FALSE(SaveDocumentFile(doc, PathOf("doc.lod"), error));
    }
    EXPECT_NE(error.find("保存できません"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes("doc.lod"), previous);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
        << "the temporary file is left behind";
}

}  // namespace

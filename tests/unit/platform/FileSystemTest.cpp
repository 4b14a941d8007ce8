// The file operations that have one implementation per platform, held to the
// same outcomes on each.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "TemporaryFolder.h"
#include "platform/FileDescriptor.h"

namespace {

namespace fs = std::filesystem;

// gtest builds a new fixture for each test, so each one gets a folder object of its own and the
// same file names can be used again.
class FileSystemTest : public ::testing::Test {
protected:
    // A path in the test's folder as the program holds paths: UTF-8.
    std::string PathOf(const std::string& name) const
    {
        return files::Utf8FromPath(folder_.Path() / files::PathFromUtf8(name));
    }

    static std::string Contents(const std::string& path)
    {
        // Binary mode keeps Windows from turning \r\n into \n, which would hide a wrong line end.
        // A file that cannot be opened reads as empty.
        std::ifstream in(files::PathFromUtf8(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The caller chooses how the file is opened, OpenNew or OpenTruncated. The steps run in order
    // and stop at the first failure, and the result of Close counts too, since a write error may
    // surface only there.
    static bool Write(const std::string& path, std::string_view bytes, int (*open)(const std::string&))
    {
        FileDescriptor file(open(path));
        return file.IsOpen() && file.WriteAll(bytes) && files::Sync(file.Get()) && file.Close();
    }

    TemporaryFolder folder_{"vmr24-files"};
};

// Japanese names must survive the way to the system and back: on Windows a
// narrow path would go through the ANSI code page.
TEST_F(FileSystemTest, JapaneseNamesAndLineEndsArriveAsWritten)
{
    const std::string path = PathOf("工場A_ログ.csv");
    ASSERT_TRUE(Write(path, "a\r\nb\n", files::OpenNew));
    EXPECT_EQ(Contents(path), "a\r\nb\n");  // binary: no line end added or doubled
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_.Path()))
        names.push_back(files::Utf8FromPath(entry.path().filename()));
    // Checked before the folder below is made, which would be listed as well. With a single entry
    // the unspecified order of the iterator does not matter.
    EXPECT_EQ(names, std::vector<std::string>{"工場A_ログ.csv"});
    ASSERT_TRUE(files::MakeFolder(PathOf("日付")));
    EXPECT_TRUE(fs::is_directory(files::PathFromUtf8(PathOf("日付"))));
}

TEST_F(FileSystemTest, ANewFileNeverReplacesOneThatIsThere)
{
    const std::string path = PathOf("meter.csv");
    ASSERT_TRUE(Write(path, "first", files::OpenNew));
    // Cleared first, so that the EEXIST below can only come from this open and not from an earlier
    // call.
    errno = 0;
    EXPECT_LT(files::OpenNew(path), 0);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Contents(path), "first");
}

TEST_F(FileSystemTest, TruncatedOpenEmptiesAndReplaceSwapsInOneStep)
{
    const std::string trace = PathOf("trace.txt");
    ASSERT_TRUE(Write(trace, "a long first text", files::OpenNew));
    // The second text is shorter on purpose: if the open did not empty the file, the end of the
    // first text would remain after "short".
    ASSERT_TRUE(Write(trace, "short", files::OpenTruncated));
    EXPECT_EQ(Contents(trace), "short");

    const std::string temporary = PathOf("doc.lod.tmp");
    ASSERT_TRUE(Write(temporary, "new", files::OpenNew));
    // The target already exists here, so this covers replacing a file and not just renaming to a
    // free name; the temporary name must be gone afterwards.
    ASSERT_TRUE(files::Replace(temporary, trace));
    EXPECT_EQ(Contents(trace), "new");
    EXPECT_FALSE(fs::exists(files::PathFromUtf8(temporary)));
    EXPECT_TRUE(files::Remove(trace));
    // The second removal finds nothing and must say so through its result and errno.
    EXPECT_FALSE(files::Remove(trace));
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileSystemTest, ReadingKnowsARegularFileAndTruncateCutsBack)
{
    const std::string path = PathOf("doc.lod");
    ASSERT_TRUE(Write(path, "0123456789", files::OpenNew));
    FileDescriptor reader(files::OpenForReading(path));
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_TRUE(files::IsRegularFile(reader.Get()));
    char buffer[4];
    // The file holds ten bytes, so the buffer of four is filled and the rest stays unread.
    EXPECT_EQ(files::ReadSome(reader.Get(), buffer, sizeof buffer), 4);
    // Lets go of the file before the same path is opened for writing below; on Windows a handle
    // still open can make that fail.
    reader.Reset();
    EXPECT_LT(files::OpenForReading(PathOf("missing.lod")), 0);
    EXPECT_EQ(errno, ENOENT);

    FileDescriptor writer(files::OpenTruncated(path));
    ASSERT_TRUE(writer.IsOpen() && writer.WriteAll("abcdef"));
    // Cuts through the open descriptor after six bytes were written, so "abcdef" keeps its first
    // three.
    ASSERT_TRUE(files::Truncate(writer.Get(), 3));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(Contents(path), "abc");
}

TEST_F(FileSystemTest, InspectTellsWhatAReplacementMustRespect)
{
    // A missing path gives an empty optional, not an entry of some kind.
    EXPECT_FALSE(files::Inspect(PathOf("none.lod")));
    const std::string path = PathOf("doc.lod");
    ASSERT_TRUE(Write(path, "x", files::OpenNew));
    const std::optional<files::ExistingFile> plain = files::Inspect(path);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->kind, files::ExistingFile::Kind::Regular);
    EXPECT_EQ(plain->links, 1u);
    EXPECT_FALSE(plain->readOnly);
    ASSERT_TRUE(files::MakeFolder(PathOf("folder")));
    EXPECT_EQ(files::Inspect(PathOf("folder"))->kind, files::ExistingFile::Kind::Folder);
#ifndef _WIN32
    // Opening a FIFO for reading normally waits for a writer, so an inspection that did so would
    // hang here.
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    for (const std::string& node : {PathOf("fifo"), std::string("/dev/null")})
        EXPECT_EQ(files::Inspect(node)->kind, files::ExistingFile::Kind::Other) << node;
#endif

    // Both names now lead to one file and the count rises to 2. Replacing the file by a rename
    // would separate them, leaving the old contents under the other name.
    fs::create_hard_link(files::PathFromUtf8(path), files::PathFromUtf8(PathOf("other-name.lod")));
    EXPECT_EQ(files::Inspect(path)->links, 2u);

    // All three write permissions are removed together, as Windows has a single read-only
    // attribute to stand for them.
    fs::permissions(files::PathFromUtf8(path),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_TRUE(files::Inspect(path)->readOnly);
}

TEST(LocalTimeTest, BreaksDownTheGivenTime)
{
    const std::tm local = files::LocalTime(86400 * 365);
    EXPECT_EQ(local.tm_year, 71);  // 1971 in any time zone
}

}  // namespace

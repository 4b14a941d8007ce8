// Links are followed only where the kernel's protected-symlinks rule would
// follow them: a link planted by another user in a sticky, world-writable
// folder could steer a save onto any file the user may write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "CaseName.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"
#include "document/LinkFollowing.h"

namespace {

namespace fs = std::filesystem;

// The tests run as root, uid 0, so another number is another owner; chown takes it without an
// account of that number.
constexpr uid_t kOtherUser = 4242;

struct LinkCase {
    const char* what;
    mode_t folderMode;
    bool linkByOther;
    bool folderByOther;
    // True means both that no refusal is returned and that a save through the link succeeds.
    bool followed;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.what; }

std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class LinkFollowingTest : public testing::TestWithParam<LinkCase> {
protected:
    void SetUp() override
    {
        // Comes before anything is created. TearDown still runs after a skip, and remove_all does
        // nothing for a path that is absent.
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link another owner (lchown) needs root";
        fs::remove_all(root_);
        fs::create_directories(folder_);
        // The temporary stream above closes at the end of its statement, so the content is on disk
        // before a test starts.
        std::ofstream(victim_) << "precious";
        fs::create_symlink(victim_, link_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The folder with the link in it, as the case sets it up.
    void Plant(const LinkCase& c)
    {
        // Set explicitly because the mode of a newly created folder is cut down by the umask.
        ASSERT_EQ(::chmod(folder_.c_str(), c.folderMode), 0);
        if (c.folderByOther) {
            ASSERT_EQ(::chown(folder_.c_str(), kOtherUser, kOtherUser), 0);
        }
        if (c.linkByOther) {
            // lchown changes the link itself; chown would follow it and give away the victim file.
            ASSERT_EQ(::lchown(link_.c_str(), kOtherUser, kOtherUser), 0);
        }
    }

    // The paths build on one another, so their order of declaration matters. The process id keeps
    // parallel runs apart.
    fs::path root_ = fs::temp_directory_path() / ("links-" + std::to_string(::getpid()));
    fs::path folder_ = root_ / "shared";
    fs::path victim_ = root_ / "victim";
    fs::path link_ = folder_ / "meter.lod";
};

TEST_P(LinkFollowingTest, FollowsAsTheKernelRuleWould)
{
    const LinkCase& c = GetParam();
    Plant(c);
    EXPECT_EQ(!LinkFollowingRefused(link_.string()).has_value(), c.followed);
}

TEST_P(LinkFollowingTest, ASaveThroughAPlantedLinkIsRefusedWithItsCause)
{
    const LinkCase& c = GetParam();
    Plant(c);
    Cglt30_loaderDoc doc("ABC", "1");
    std::string error;
    EXPECT_EQ(SaveDocumentFile(doc, link_.string(), error), c.followed) << error;
    if (c.followed)
        return;
    EXPECT_NE(error.find("シンボリックリンク"), std::string::npos) << error;
    // A refusal must come before any write: neither the target nor the link may have changed.
    EXPECT_EQ(Contents(victim_), "precious");
    EXPECT_TRUE(fs::is_symlink(link_));
}

// Refusal needs four things at once: a sticky folder, writable by all, a link that is not the
// user's own, and a folder owner other than the link's. Each row after the first takes one away.
INSTANTIATE_TEST_SUITE_P(
    Folders, LinkFollowingTest,
    testing::Values(LinkCase{"another user's link in a sticky world-writable folder", 01777, true, false, false},
                    LinkCase{"own link in a sticky world-writable folder", 01777, false, false, true},
                    LinkCase{"link and sticky folder of the same other user", 01777, true, true, true},
                    LinkCase{"another user's link in a world-writable folder without sticky bit", 0777, true, false,
                             true},
                    LinkCase{"another user's link in a sticky folder only its owner writes", 01755, true, false, true}),
    NamedBy<&LinkCase::what>());

}  // namespace

// Who may use a serial line: one claim at a time, handed on by moving it and
// given back however its holder leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "serial/claim/LineClaim.h"
#include "serial/exchange/comm.h"

namespace {

TEST(LineClaim, ASecondClaimFailsWhileTheFirstLives)
{
    SerialLine line;
    LineClaim first = line.Claim();
    ASSERT_TRUE(first);
    EXPECT_FALSE(line.Claim());
    first.Reset();
    EXPECT_FALSE(first);
    EXPECT_TRUE(line.Claim());
}

TEST(LineClaim, TheLineIsFreeOnceItsClaimIsDestroyed)
{
    SerialLine line;
    {
        const LineClaim held = line.Claim();
        ASSERT_TRUE(held);
    }
    EXPECT_TRUE(line.Claim());
}

// The claim moves with its holder; the object left behind holds nothing and frees nothing.
TEST(LineClaim, AMovedClaimKeepsTheLineUntilItsNewHolderLetsGo)
{
    SerialLine line;
    auto first = std::make_unique<LineClaim>(line.Claim());
    LineClaim moved = std::move(*first);
    EXPECT_FALSE(*first);
    EXPECT_TRUE(moved);
    first.reset();
    EXPECT_FALSE(line.Claim()) << "the moved-from claim gave the line back";

    LineClaim assigned;
    assigned = std::move(moved);
    EXPECT_FALSE(line.Claim());
    assigned = LineClaim();
    EXPECT_TRUE(line.Claim()) << "a claim assigned over lets its line go";
}

TEST(LineClaim, EachLineIsClaimedOnItsOwn)
{
    SerialLine one;
    SerialLine two;
    const LineClaim first = one.Claim();
    EXPECT_TRUE(two.Claim());
    EXPECT_FALSE(one.Claim());
}

// A pseudo-terminal whose slave side a connection can open.
class Pty {
public:
    Pty() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
    }
    ~Pty() { ::close(master_); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    std::string Path() const { return ::ptsname(master_); }

private:
    int master_;
};

// Connections of different lines do not keep each other out; those of one line do.
TEST(LineClaim, ConnectionsShareOnlyTheLineTheyAreGiven)
{
    const Pty first;
    const Pty second;
    SerialLine lineOne;
    SerialLine lineTwo;
    comm a(lineOne);
    comm b(lineTwo);
    comm c(lineOne);
    EXPECT_TRUE(a.OpenPort({first.Path()}, false)) << a.OpenFailure();
    EXPECT_TRUE(b.OpenPort({second.Path()}, false)) << b.OpenFailure();
    EXPECT_FALSE(c.OpenPort({second.Path()}, false));
    EXPECT_EQ(c.OpenFailure(), second.Path() + ": the line is in use by another connection");
    EXPECT_TRUE(c.IsPortOpen()) << "open by a connection of its line";
    a.ClosePort();
    EXPECT_FALSE(c.IsPortOpen());
    EXPECT_TRUE(b.IsPortOpen());
    EXPECT_TRUE(c.OpenPort({first.Path()}, false)) << c.OpenFailure();
}

}  // namespace

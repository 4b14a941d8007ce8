#include "document/ShiftJis.h"

#include <gtest/gtest.h>

namespace {

TEST(ShiftJisTest, ConvertsJapaneseBothWays)
{
    const std::string cp932 = "\x93\x64\x97\xCD\x8C\x76";  // 電力計
    EXPECT_EQ(Utf8ToCp932("電力計"), cp932);
    EXPECT_EQ(Cp932ToUtf8(cp932), "電力計");
    EXPECT_EQ(Cp932ToUtf8(std::string(1000, 'a')), std::string(1000, 'a'));  // longer than one buffer
    // Where CP932 differs from plain Shift_JIS: NEC specials and the Windows mapping of ～ and －.
    EXPECT_EQ(Cp932ToUtf8("\x87\x40\x81\x60\x81\x7C"), "①～－");
    EXPECT_EQ(Utf8ToCp932("①～－"), "\x87\x40\x81\x60\x81\x7C");
}

TEST(ShiftJisTest, ReportsWhatDoesNotConvert)
{
    EXPECT_FALSE(Utf8ToCp932("\U0001F600"));
    EXPECT_FALSE(Utf8ToCp932("\xC3"));     // broken UTF-8
    EXPECT_FALSE(Cp932ToUtf8("A\x82"));    // lead byte without its trail
    EXPECT_FALSE(Utf16ToUtf8(u"\xDC00"));  // unpaired surrogate
}

TEST(ShiftJisTest, Utf16RoundTrip)
{
    const std::u16string units = u"A電\U0001F600";
    EXPECT_EQ(Utf8ToUtf16("A電\U0001F600"), units);
    EXPECT_EQ(Utf16ToUtf8(units), "A電\U0001F600");
}

}  // namespace

/*
 * Checks that ToHex2 gives a byte as two upper-case hexadecimal digits.
 */
#include <gtest/gtest.h>

#include "serial/LogFile.h"

TEST(ToHex2, UpperCaseHighNibbleFirst)
{
    EXPECT_EQ(ToHex2(0x00), "00");
    EXPECT_EQ(ToHex2(0x3A), "3A");
    EXPECT_EQ(ToHex2(0xFF), "FF");
}

/*
 * Checks that a name turns into a single path component: separators, reserved characters and
 * control characters each become one underscore, and other text, Japanese included, stays as it
 * is.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "document/SafeFileName.h"

struct NameCase {
    const char* name;
    const char* safe;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class SafeFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(SafeFileNameTest, KeepsTheNameInsideItsFolder) { EXPECT_EQ(SafeFileName(GetParam().name), GetParam().safe); }

// Dots are replaced where they are the whole name, because . and .. mean folders; without slashes,
// .._.._etc_passwd is harmless text.
INSTANTIATE_TEST_SUITE_P(Names, SafeFileNameTest,
                         testing::Values(NameCase{"VMR24 第1工場", "VMR24 第1工場"},
                                         NameCase{"../../etc/passwd", ".._.._etc_passwd"}, NameCase{"..\\x", ".._x"},
                                         NameCase{"..", "__"}, NameCase{".", "_"},
                                         NameCase{"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
                                         NameCase{"tab\there\nnew", "tab_here_new"}, NameCase{"", ""}),
                         SpelledBy<&NameCase::name>());

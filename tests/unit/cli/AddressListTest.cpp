/*
 * Checks the parser of address lists and the function that writes such lists, then feeds the
 * written text back to the parser. The table cases share one test body, which treats an empty
 * expected list as a refusal. The parser keeps the order of the text, while the writer sorts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CaseName.h"
#include "cli/AddressList.h"
#include "operations/AddressListText.h"

namespace {

struct ListCase {
    const char* text;
    std::vector<std::int32_t> addresses;  // empty: refused
};

// Lets gtest show a failing case by its text instead of its raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class AddressList : public testing::TestWithParam<ListCase> {};

TEST_P(AddressList, GivesTheAddressesInOrderOrRefuses)
{
    std::string error;
    const auto addresses = ParseAddressList(GetParam().text, error);
    if (GetParam().addresses.empty()) {
        EXPECT_FALSE(addresses) << GetParam().text;
        EXPECT_NE(error, "") << GetParam().text;
    } else {
        ASSERT_TRUE(addresses) << error;
        EXPECT_EQ(*addresses, GetParam().addresses);
    }
}

// The refusals cover addresses outside 1 to 255, a descending range, an address listed twice
// directly or through a range, empty items, open or chained ranges, and stray characters. A space
// is refused as well, and "4-4" is a valid range of one.
INSTANTIATE_TEST_SUITE_P(Lists, AddressList,
                         testing::Values(ListCase{"5", {5}}, ListCase{"1-3,12,20-22", {1, 2, 3, 12, 20, 21, 22}},
                                         ListCase{"200,7,1", {200, 7, 1}}, ListCase{"4-4", {4}},
                                         ListCase{"0x10-0x11", {16, 17}}, ListCase{"1,255", {1, 255}},
                                         ListCase{"0", {}}, ListCase{"256", {}}, ListCase{"1-256", {}},
                                         ListCase{"8-1", {}}, ListCase{"1-3,2", {}}, ListCase{"5,5", {}},
                                         ListCase{"", {}}, ListCase{",", {}}, ListCase{"1,", {}}, ListCase{"1,,2", {}},
                                         ListCase{"-3", {}}, ListCase{"3-", {}}, ListCase{"1-2-3", {}},
                                         ListCase{"1 ,2", {}}, ListCase{"a", {}}, ListCase{"1;2", {}},
                                         ListCase{"-1", {}}),
                         SpelledBy<&ListCase::text>());

TEST(AddressListError, NamesTheAddressGivenTwice)
{
    std::string error;
    EXPECT_FALSE(ParseAddressList("1-8,5", error));
    EXPECT_EQ(error, "--address: 5 is listed twice");
}

// What scan prints must read back as the same meters.
TEST(AddressListText, JoinsNeighboursIntoRangesThatParseBack)
{
    // The fourth case is unsorted: it becomes 1, 2, 3, 5, 26 to 31 and so "1-3,5,26-31". Two
    // neighbours are enough for a range, as "1-2" shows.
    const std::vector<std::pair<std::vector<std::int32_t>, std::string>> cases{
        {{}, ""},
        {{7}, "7"},
        {{1, 2}, "1-2"},
        {{31, 1, 2, 3, 26, 27, 28, 29, 30, 5}, "1-3,5,26-31"},
        {{1, 3, 5, 254, 255}, "1,3,5,254-255"},
    };
    for (const auto& [addresses, text] : cases) {
        EXPECT_EQ(AddressListText(addresses), text);
        // An empty list gives empty text, which the parser refuses, so there is nothing to read
        // back.
        if (addresses.empty())
            continue;
        std::string error;
        const auto parsed = ParseAddressList(text, error);
        ASSERT_TRUE(parsed) << error;
        std::vector<std::int32_t> sorted = addresses;
        std::ranges::sort(sorted);
        EXPECT_EQ(*parsed, sorted);
    }
}

}  // namespace

#include <gtest/gtest.h>

#include "cli/AddressList.h"

namespace {

struct ListCase {
    const char* text;
    std::vector<std::int32_t> addresses;  // empty: refused
};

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

INSTANTIATE_TEST_SUITE_P(Lists, AddressList,
                         testing::Values(ListCase{"5", {5}}, ListCase{"1-3,12,20-22", {1, 2, 3, 12, 20, 21, 22}},
                                         ListCase{"200,7,1", {200, 7, 1}}, ListCase{"4-4", {4}},
                                         ListCase{"0x10-0x11", {16, 17}}, ListCase{"1,255", {1, 255}},
                                         ListCase{"0", {}}, ListCase{"256", {}}, ListCase{"1-256", {}},
                                         ListCase{"8-1", {}}, ListCase{"1-3,2", {}}, ListCase{"5,5", {}},
                                         ListCase{"", {}}, ListCase{",", {}}, ListCase{"1,", {}}, ListCase{"1,,2", {}},
                                         ListCase{"-3", {}}, ListCase{"3-", {}}, ListCase{"1-2-3", {}},
                                         ListCase{"1 ,2", {}}, ListCase{"a", {}}, ListCase{"1;2", {}},
                                         ListCase{"-1", {}}));

TEST(AddressListError, NamesTheAddressGivenTwice)
{
    std::string error;
    EXPECT_FALSE(ParseAddressList("1-8,5", error));
    EXPECT_EQ(error, "--address: 5 is listed twice");
}

}  // namespace

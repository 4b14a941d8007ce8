// The framing table that comm, the command line and the settings dialog read:
// a word, an index and a value must name the same choice wherever they are read.
#include <gtest/gtest.h>

#include <string>

#include "serial/transport/LineFraming.h"

namespace {

template <typename Table>
void ExpectWordsRoundTrip(const Table& table)
{
    for (int index = 0; index < static_cast<int>(table.size()); ++index) {
        const auto* choice = framing::At(table, index);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(framing::IndexOfWord(table, choice->word), index) << choice->word;
        EXPECT_EQ(framing::OfValue(table, choice->value), choice) << choice->word;
    }
    EXPECT_EQ(framing::At(table, -1), nullptr);
    EXPECT_EQ(framing::At(table, static_cast<int>(table.size())), nullptr);
    EXPECT_EQ(framing::IndexOfWord(table, "4800"), std::nullopt);
    EXPECT_EQ(framing::IndexOfWord(table, ""), std::nullopt);
}

// A number's word is its value: a row whose fields slipped apart names two framings.
template <typename Table>
void ExpectWordIsValue(const Table& table)
{
    for (const auto& choice : table)
        EXPECT_EQ(std::to_string(choice.value), choice.word);
}

TEST(LineFraming, WordIndexAndValueNameTheSameChoice)
{
    ExpectWordsRoundTrip(framing::kSpeeds);
    ExpectWordsRoundTrip(framing::kParities);
    ExpectWordsRoundTrip(framing::kStopBits);
    ExpectWordsRoundTrip(framing::kDataBits);
    ExpectWordIsValue(framing::kSpeeds);
    ExpectWordIsValue(framing::kStopBits);
    ExpectWordIsValue(framing::kDataBits);
    const std::pair<const char*, LineSettings::Parity> parities[] = {
        {"even", LineSettings::Parity::Even}, {"none", LineSettings::Parity::None}, {"odd", LineSettings::Parity::Odd}};
    for (const auto& [word, parity] : parities)
        EXPECT_EQ(framing::At(framing::kParities, *framing::IndexOfWord(framing::kParities, word))->value, parity);
}

// Stored settings hold indices: the profile's defaults must keep meaning 9600 bit/s, no parity, 8 data bits, 2 stop
// bits.
TEST(LineFraming, TheStoredDefaultIndicesKeepTheirFraming)
{
    const LineSettings defaults;
    EXPECT_EQ(framing::At(framing::kSpeeds, 4)->value, defaults.speed);
    EXPECT_EQ(framing::At(framing::kParities, 1)->value, defaults.parity);
    EXPECT_EQ(framing::At(framing::kStopBits, 1)->value, defaults.stopBits);
    EXPECT_EQ(framing::At(framing::kDataBits, 1)->value, defaults.dataBits);
}

}  // namespace

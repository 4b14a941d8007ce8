/*
 * Checks how numbers, options and port settings are read from command words. PortFrom takes the
 * words through both stages, first CommandLine::Parse and then PortOptions::From, and the
 * PortOptions tests use it for accepted and refused input alike. A refusal must come with a
 * message in the error string.
 */
#include <gtest/gtest.h>

#include "cli/CommandLine.h"

TEST(ParseNumber, AcceptsDecimalAndHexWithinRange)
{
    EXPECT_EQ(ParseNumber("0x0110", 0, 0xFFFF), 0x0110);
    EXPECT_EQ(ParseNumber("272", 0, 0xFFFF), 272);
    EXPECT_EQ(ParseNumber("-15", INT32_MIN, UINT32_MAX), -15);
    // The result is wider than 32 bits, so this stays 4294967295 and does not wrap to -1.
    EXPECT_EQ(ParseNumber("0xFFFFFFFF", INT32_MIN, UINT32_MAX), 0xFFFFFFFFll);
    // 0x10000 is 65536, one above the limit, and the twenty digits exceed even 64 bits. A prefix
    // or a sign without digits is refused, as is a trailing space.
    for (const char* bad : {"", "0x", "12a", "0x10000", "-", "1 ", "99999999999999999999"})
        EXPECT_FALSE(ParseNumber(bad, 0, 0xFFFF)) << bad;
}

// A sign where the number cannot be negative, or a second one, used to be taken
// away: "--1" and "-0x-1" were read as 1.
TEST(ParseNumber, RefusesSignsWhereTheNumberCannotBeNegative)
{
    // "-0" is refused although its value lies in the range: with a minimum of 0 the sign itself is
    // not accepted.
    for (const char* text : {"--1", "-0x-1", "-1", "-0", "+1", "-0x1", "0x-1", "0x+1"})
        EXPECT_FALSE(ParseNumber(text, 0, 255)) << text;
    // Here the range does allow negatives, yet only a single minus in front of the whole number is
    // taken; a plus, or a sign after 0x, is still refused.
    for (const char* doubled : {"--1", "-0x-1", "0x-1", "+1", "--0x1"})
        EXPECT_FALSE(ParseNumber(doubled, INT32_MIN, UINT32_MAX)) << doubled;
    EXPECT_EQ(ParseNumber("-0x10", INT32_MIN, UINT32_MAX), -16);
}

std::optional<PortOptions> PortFrom(std::vector<std::string> words, std::string& error)
{
    const auto line = CommandLine::Parse(words, PortOptions::kValueOptions, {"--trace"}, error);
    // When Parse refuses, From is not called, so the message in error is the one from the stage
    // that failed.
    return line ? PortOptions::From(*line, true, error) : std::nullopt;
}

TEST(PortOptions, DefaultsAreTheLoadersAndFramingWordsGiveTheirValues)
{
    std::string error;
    const auto defaults = PortFrom({"--port", "/dev/x", "--address", "3"}, error);
    ASSERT_TRUE(defaults) << error;
    EXPECT_EQ(defaults->address, 3);
    EXPECT_EQ(defaults->settings.speed, 9600);
    EXPECT_EQ(defaults->settings.parity, LineSettings::Parity::None);
    EXPECT_EQ(defaults->settings.stopBits, 2);
    EXPECT_EQ(defaults->settings.dataBits, 8);
    EXPECT_EQ(defaults->settings.echo, LineSettings::Echo::Auto);  // learnt from the line
    EXPECT_FALSE(defaults->trace);

    // Each value differs from the default checked above, for example 7 data bits against 8, so an
    // option that was ignored would show up. 0xFF is the highest address.
    const auto framed = PortFrom({"--trace", "--port", "/dev/x", "--address", "0xFF", "--speed", "115200", "--parity",
                                  "odd", "--stop", "1", "--bits", "7", "--echo", "off"},
                                 error);
    ASSERT_TRUE(framed) << error;
    EXPECT_EQ(framed->address, 255);
    EXPECT_EQ(framed->settings.speed, 115200);
    EXPECT_EQ(framed->settings.parity, LineSettings::Parity::Odd);
    EXPECT_EQ(framed->settings.stopBits, 1);
    EXPECT_EQ(framed->settings.dataBits, 7);
    EXPECT_EQ(framed->settings.echo, LineSettings::Echo::Off);
    EXPECT_TRUE(framed->trace);
}

TEST(PortOptions, RejectsBadArguments)
{
    // Each row breaks one rule, and either stage may be the one that refuses it.
    const std::vector<std::vector<std::string>> bad{
        {"--address", "1"},                      // no port
        {"--port", "/dev/x"},                    // no address
        {"--port", "/dev/x", "--address", "0"},  // out of range
        {"--port", "/dev/x", "--address", "256"},
        {"--port", "/dev/x", "--address", "1", "--speed", "4800"},
        {"--port", "/dev/x", "--address", "1", "--parity", "mark"},
        {"--port", "/dev/x", "--address", "1", "--echo", "yes"},
        {"--port", "/dev/x", "--address", "1", "--bogus", "1"},
        {"--port", "/dev/x", "--address"},  // missing value
        {"--port", "/dev/x", "--address", "--1"},
        {"--port", "/dev/x", "--address", "-0x-1"},
    };
    for (const auto& words : bad) {
        // A fresh string for each row keeps an earlier message from satisfying the check below.
        std::string error;
        EXPECT_FALSE(PortFrom(words, error)) << words.back();
        EXPECT_FALSE(error.empty());
    }
}

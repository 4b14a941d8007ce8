/*
 * Feeds JSON texts to JsonValue::Parse and checks the tree it returns or the error it writes. A
 * parsed root is walked by name with Member and by position with items, and numbers are read
 * through Integer, which is empty when the number does not fit. Refused texts must give no value,
 * and those in the list must also say at which byte they fail.
 */
#include <gtest/gtest.h>

#include "cli/JsonValue.h"

#include <limits>

namespace {

using cli::JsonValue;

TEST(JsonValue, ReadsWhatShowWritesAndWhatEditorsMakeOfIt)
{
    std::string error;
    const auto root = JsonValue::Parse(
        " {\"deviceName\": \"AB\\\"\\u001b\\u0085\\u5de5\\ud83d\\ude00\\/\", \"parameters\": {\n"
        "  \"x\": {\"raw\": -2147483648, \"value\": -1.5e+2, \"text\": \"\"}, \"y\": null,\n"
        "  \"z\": [true, false, [], {}]}}\r\n",
        error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->Member("deviceName")->text, "AB\"\x1b\u0085\u5de5\U0001F600/");
    const JsonValue* x = root->Member("parameters")->Member("x");
    EXPECT_EQ(x->Member("raw")->Integer(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(x->Member("value")->Integer(), std::nullopt);  // not a whole number's text
    EXPECT_EQ(root->Member("parameters")->Member("y")->kind, JsonValue::Kind::Null);
    const JsonValue* z = root->Member("parameters")->Member("z");
    ASSERT_EQ(z->items.size(), 4u);
    EXPECT_TRUE(z->items[0].boolean);
    EXPECT_FALSE(z->items[1].boolean);
    EXPECT_EQ(root->Member("absent"), nullptr);
}

TEST(JsonValue, RefusesWhatIsNotJson)
{
    for (const char* text :
         {"", "{", "{\"a\": 1,}", "{\"a\" 1}", "{a: 1}", "[1 2]", "01", "-", "1.", "1e", "\"\\x\"", "\"\\ud800\"",
          "\"tab\there\"", "{\"a\": 1, \"a\": 2}", "{\"a\": 1, \"\\u0061\": 2}", "{} {}", "nul", "\"open"}) {
        std::string error;
        EXPECT_FALSE(JsonValue::Parse(text, error)) << text;
        EXPECT_NE(error.find("byte "), std::string::npos) << text << ": " << error;
    }
    std::string error;
    // The brackets balance, so it is the nesting, 100 deep, that is refused.
    EXPECT_EQ(JsonValue::Parse(std::string(100, '[') + std::string(100, ']'), error), std::nullopt);
    // One above the largest 32-bit integer still parses as a number, but has no Integer.
    EXPECT_EQ(JsonValue::Parse("2147483648", error)->Integer(), std::nullopt);
}

// The names are told apart by what they mean, however many there are.
TEST(JsonValue, FindsANameGivenTwiceAmongManyMembers)
{
    std::string text = "{";
    for (int k = 0; k < 80000; ++k)
        text += "\"k" + std::to_string(k) + "\": 0, ";
    std::string error;
    const auto distinct = JsonValue::Parse(text + "\"last\": 0}", error);
    ASSERT_TRUE(distinct) << error;
    EXPECT_EQ(distinct->members.size(), 80001u);
    EXPECT_FALSE(JsonValue::Parse(text + "\"k\\u0031\": 0}", error));
    EXPECT_NE(error.find(": the member \"k1\" twice"), std::string::npos) << error;
}

}  // namespace

#include <gtest/gtest.h>
#include <mosquitto.h>

#include <set>
#include <string>

#include "cli/mqtt/MqttMessages.h"

namespace {

// A code point in UTF-8's form, surrogates included.
std::string Utf8(char32_t code)
{
    if (code < 0x80)
        return std::string(1, static_cast<char>(code));
    const int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    for (int i = length - 1; i > 0; --i, code >>= 6)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(0x80 | (code & 0x3F));
    bytes[0] = static_cast<char>(((0xF00u >> length) & 0xFF) | code);
    return bytes;
}

bool BrokerTakes(const std::string& level)
{
    const std::string topic = "vmr24/" + level + "/state";
    return mosquitto_pub_topic_check(topic.c_str()) == MOSQ_ERR_SUCCESS &&
        mosquitto_validate_utf8(topic.c_str(), static_cast<int>(topic.size())) == MOSQ_ERR_SUCCESS;
}

// Every character libmosquitto takes within a level stays as it is, '%' aside; all else is escaped.
TEST(MqttTopicLevel, KeepsEveryCharacterTheBrokerTakes)
{
    for (char32_t code = 1; code <= 0x10FFFF; ++code) {
        const std::string text = Utf8(code);
        const std::string level = TopicLevel(text);
        ASSERT_TRUE(BrokerTakes(level)) << std::hex << static_cast<unsigned>(code);
        const bool kept = code != '%' && code != '/' && BrokerTakes(text);
        ASSERT_EQ(level == text, kept) << std::hex << static_cast<unsigned>(code) << " " << level;
    }
}

// Any bytes at all give a level the broker takes, and no two give the same one.
TEST(MqttTopicLevel, AnyTwoBytesGiveALevelOfTheirOwn)
{
    std::set<std::string> levels;
    for (unsigned first = 0; first < 0x100; ++first)
        for (unsigned second = 0; second < 0x100; ++second) {
            const std::string text{static_cast<char>(first), static_cast<char>(second)};
            const std::string level = TopicLevel(text);
            ASSERT_TRUE(BrokerTakes(level)) << first << " " << second;
            ASSERT_TRUE(levels.insert(level).second) << first << " " << second;
        }
}

}  // namespace

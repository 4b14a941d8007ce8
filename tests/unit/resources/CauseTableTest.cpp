#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "resources/causes/CauseText.h"
#include "resources/causes/CauseTexts.h"

namespace {

// Every field filled, each with a value of its own.
const Cause kFilled{.device = "/dev/ttyS1",
                    .system = "No such file or directory",
                    .path = "/run/lock/LCK..ttyS1",
                    .process = "foo",
                    .group = "dialout",
                    .meter = 7,
                    .reg = 0x0801,
                    .code = 2,
                    .pid = 1234,
                    .speed = 9600,
                    .lateMs = 450,
                    .allowedMs = 200};

Cause Filled(Cause::Key key)
{
    Cause cause = kFilled;
    cause.key = key;
    return cause;
}

std::set<std::string> FieldsNamed(const std::string& text)
{
    static const std::regex kField(R"(\{(\w+)\})");
    std::set<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), kField), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

// A template's own words, its fields taken out.
std::string OwnWords(const std::string& text) { return std::regex_replace(text, std::regex(R"(\{\w+\})"), ""); }

// Each key's row in both languages: the fields it names are all filled, the
// Japanese tells what the English does, in Japanese, and ends with what to do.
TEST(CauseTable, EveryKeyHasBothTextsWithTheirFieldsFilled)
{
    ASSERT_EQ(CauseTexts().size(), static_cast<std::size_t>(Cause::Key::Count) - 1);
    for (const CauseTemplates& row : CauseTexts()) {
        const std::string english = row.english;
        const std::string japanese = row.japanese;
        const int key = static_cast<int>(row.key);
        SCOPED_TRACE("key " + std::to_string(key) + ": " + english);
        ASSERT_FALSE(english.empty());
        ASSERT_FALSE(japanese.empty());
        for (const Language language : {Language::English, Language::Japanese})
            EXPECT_EQ(CauseText(Filled(row.key), language).find_first_of("{}[]"), std::string::npos);

        // The system's words may be left out where the Japanese says the same in its own.
        for (const std::string& field : FieldsNamed(english))
            EXPECT_TRUE(field == "system" || FieldsNamed(japanese).contains(field))
                << "the Japanese leaves out " << field;

        // Whether its optional parts are in or out.
        for (const Cause& cause : {Filled(row.key), Cause{.key = row.key}})
            EXPECT_TRUE(CauseText(cause, Language::Japanese).ends_with("ください。"))
                << "the Japanese ends with what to do";
        // Abbreviations (ms, bps, tcp, DNS) are no English words.
        EXPECT_FALSE(std::regex_search(OwnWords(japanese), std::regex("[A-Za-z]{4,}"))) << japanese;
        // No Japanese character (U+3000 on) in the English: its lead byte is 0xE3 or above.
        EXPECT_TRUE(std::ranges::none_of(english, [](char c) { return static_cast<unsigned char>(c) >= 0xE3; }));
    }
    EXPECT_EQ(CauseText({}, Language::English), "");
    EXPECT_EQ(CauseText({}, Language::Japanese), "");
}

struct RenderCase {
    const char* what;
    Cause cause;
    const char* english;
    const char* japanese;
};

// What an optional part and the number fields come to.
TEST(CauseTable, LeavesOutAnOptionalPartWithoutItsField)
{
    using Key = Cause::Key;
    const RenderCase cases[] = {
        {"a missing port",
         {.key = Key::PortNotFound, .device = "/dev/ttyS1", .system = "No such file or directory"},
         "/dev/ttyS1: No such file or directory",
         "ポート /dev/ttyS1 が見つかりません。通信設定でポートを確認してください。"},
        {"a transport's cause, before its device is known",
         {.key = Key::PortNotFound, .system = "No such file or directory"},
         "No such file or directory",
         "ポートが見つかりません。通信設定でポートを確認してください。"},
        {"a holder and its name",
         {.key = Key::HeldByProcess, .process = "foo", .pid = 1234},
         "used by process 1234 (foo)",
         "ポートは別のプログラム (プロセス 1234 foo) が使用中です。そのプログラムを終了してください。"},
        {"a holder without a name",
         {.key = Key::HeldByProcess, .device = "COM3", .pid = 1234},
         "COM3: used by process 1234",
         "ポート COM3 は別のプログラム (プロセス 1234) が使用中です。そのプログラムを終了してください。"},
        {"an advisory lock",
         {.key = Key::HeldByProgram, .device = "/dev/ttyS1"},
         "/dev/ttyS1: used by another program",
         "ポート /dev/ttyS1 は別のプログラムが使用中です。そのプログラムを終了してください。"},
        {"a silent register",
         {.key = Key::MeterSilentAtRegister, .meter = 1, .reg = 0x0801},
         "meter 1 did not answer register 0x0801",
         "電力計 1 がレジスタ 0x0801 に応答しません。配線・通信アドレス・通信速度を確認してください。"},
    };
    for (const RenderCase& c : cases) {
        EXPECT_EQ(CauseText(c.cause, Language::English), c.english) << c.what;
        EXPECT_EQ(CauseText(c.cause, Language::Japanese), c.japanese) << c.what;
    }
}

}  // namespace

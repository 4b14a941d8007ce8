// vmr24ctl diff, show, import and edit: settings files without the window.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReadWholeFile.h"
#include "VmrctlFixture.h"
#include "document/ParameterList.h"

namespace {

const std::string kFileKnowsNoMovingAverage = "movingAverage is not known (settings files do not hold it) in ";

// The address and the CO2 coefficient are the loader's, not the meter's: they never count.
TEST_F(Vmrctl, DiffShowsEachDifferingSettingOfTwoFilesOrOfAFileAndAMeter)
{
    Start({"--set", "0x0111=4", "--set", "0x070B=-7"});
    Cglt30_loaderDoc a("A", "3"), b("B", "4"), c("C", "5");
    b.wiringSystem = 4;
    b.pfCorrectionAngle[1] = -7;
    b.co2Coefficient = 1000;
    c.co2Coefficient = 1;
    std::string error;
    for (const auto& [doc, file] : {std::pair{&a, "a.lod"}, {&b, "b.lod"}, {&c, "c.lod"}})
        ASSERT_TRUE(SaveDocumentFile(*doc, file, error)) << error;

    const std::string meter = "--port " + Port() + " --address 1";
    for (const auto& [right, name] : {std::pair{std::string("b.lod"), "b.lod"}, {meter, "meter 1"}}) {
        const CtlResult diff = Ctl("diff a.lod " + right);
        EXPECT_EQ(diff.exitCode, 1) << diff.err;
        // A file does not know the meter's moving average; a Write of it leaves the meter's.
        const std::string note = right == meter ? kFileKnowsNoMovingAverage + "a.lod\n" : "";
        // The columns line up on a terminal, where a Japanese character takes two.
        EXPECT_EQ(diff.out,
                  "parameter             a.lod           " + std::string(name) +
                      "\n"
                      "wiringSystem          1 (単相２線式)  4 (三相４線式)\n"
                      "pfCorrectionAngle[1]  -15 (-1.5 °)    -7 (-0.7 °)\n" +
                      note);
    }
    const CtlResult same = Ctl("diff a.lod c.lod");
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, "a.lod and c.lod hold the same settings\n");
    const CtlResult meterSame = Ctl("diff b.lod " + meter);
    EXPECT_EQ(meterSame.exitCode, 0) << meterSame.err;
    EXPECT_EQ(meterSame.out, "b.lod and meter 1 hold the same settings\n" + kFileKnowsNoMovingAverage + "b.lod\n");

    const CtlResult missing = Ctl("diff a.lod missing.lod");
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.err, "");
    const CtlResult noMeter = Ctl("diff a.lod --port /nonexistent/tty --address 1");
    EXPECT_EQ(noMeter.exitCode, 3);
    EXPECT_EQ(noMeter.err, "異常終了しました\n/nonexistent/tty: " + kNoDevice + "\n");
}

// Each meter's differences as a single diff shows them, then a table of all;
// a meter that could not be read outweighs one that differs.
TEST_F(Vmrctl, DiffOfAFileWithAListComparesEachMeterAndSumsUp)
{
    Start({"--address", "1", "--address", "2", "--set", "2@0x0111=4"});  // meter 3 is on no line
    Cglt30_loaderDoc settings("A", "3");
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(settings, "a.lod", error)) << error;
    const std::string note = kFileKnowsNoMovingAverage + "a.lod\n";

    const CtlResult all = Ctl("diff a.lod --port " + Port() + " --address 1-3");
    EXPECT_EQ(all.exitCode, 3);
    EXPECT_EQ(all.out,
              "a.lod and meter 1 hold the same settings\n" + note + "\n" +
                  "parameter     a.lod           meter 2\n"
                  "wiringSystem  1 (単相２線式)  4 (三相４線式)\n" +
                  note +
                  "\n"
                  "3: 異常終了しました\n"
                  "   meter 3 did not answer\n"
                  "\n"
                  "address  result\n"
                  "      1  same\n"
                  "      2  differs  1 setting\n"
                  "      3  not read  異常終了しました\n"
                  "3 meters: 1 same, 1 differ, 1 not read\n");
    EXPECT_EQ(all.err, "vmr24ctl: 1 of 3 meters could not be read\n");

    const CtlResult readable = Ctl("diff a.lod --port " + Port() + " --address 1,2");
    EXPECT_EQ(readable.exitCode, 1) << readable.err;
    EXPECT_EQ(readable.err, "");
    const CtlResult same = Ctl("diff a.lod --port " + Port() + " --address 1-1");
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "a.lod and meter 1 hold the same settings\n" + note);
}

// A value for every setting of a file that is not its default and that its view takes,
// chosen in list order so that what a value depends on (mode, low value, year) comes first.
void ChangeEverySetting(Cglt30_loaderDoc& doc)
{
    Cglt30_loaderDoc defaults("全設定", "1");
    for (const Parameter& parameter : ParameterList::All()) {
        if (!parameter.inSettingsFile)
            continue;
        std::int32_t& value = parameter.value(doc);
        const std::int32_t fallback = parameter.value(defaults);
        const AllowedValues allowed = parameter.allowed(doc);
        std::vector<std::int32_t> candidates{0x0C1F, 0x0C1E, 1234};  // 12-31, 12:30, any
        for (const SettingOption& option : parameter.options)
            candidates.insert(candidates.begin(), option.value);
        if (allowed.bounds)
            candidates.insert(candidates.begin(), {(*allowed.bounds)[1], (*allowed.bounds)[0]});
        const auto chosen = std::find_if(candidates.begin(), candidates.end(), [&](std::int32_t candidate) {
            return candidate != fallback && allowed.allows(candidate);
        });
        EXPECT_NE(chosen, candidates.end()) << parameter.name;
        if (chosen != candidates.end())
            value = *chosen;
    }
    EXPECT_EQ(ParameterList::OutOfRange(doc).size(), 0u);
}

TEST_F(Vmrctl, ShowJsonAndImportRoundTripEverySetting)
{
    Cglt30_loaderDoc original("全設定", "1");
    ChangeEverySetting(original);
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(original, "all.lod", error)) << error;
    const CtlResult json = Ctl("show --json all.lod");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    std::ofstream("all.json", std::ios::binary) << json.out;
    const CtlResult imported = Ctl("import all.json -o back.lod");
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "back.lod\n");
    EXPECT_EQ(ReadWholeFile("back.lod"), ReadWholeFile("all.lod"));
    Cglt30_loaderDoc back;
    ASSERT_TRUE(LoadDocumentFile(back, "back.lod", error)) << error;
    Cglt30_loaderDoc defaults("全設定", "1");
    EXPECT_EQ(back.deviceName, "全設定");
    for (const Parameter& parameter : ParameterList::All()) {
        if (!parameter.inSettingsFile)
            continue;
        EXPECT_EQ(parameter.value(back), parameter.value(original)) << parameter.name;
        EXPECT_NE(parameter.value(back), parameter.value(defaults)) << parameter.name;
    }
}

TEST_F(Vmrctl, ImportRefusesJsonThatIsNotASettingsFile)
{
    Cglt30_loaderDoc doc("A", "1");
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(doc, "a.lod", error)) << error;
    const std::string json = Ctl("show --json a.lod").out;
    const auto replaced = [&json](const std::string& from, const std::string& to) {
        std::string changed = json;
        changed.replace(changed.find(from), from.size(), to);
        return changed;
    };
    struct Case {
        std::string json;
        int exitCode;
        std::string err;
    };
    for (const Case& c : std::vector<Case>{
             {"{", 1, "vmr24ctl: in.json: byte 2: a member without a quoted name\n"},
             {replaced("\"keyLock\": {\"raw\": 0", "\"keyLock\": {\"raw\": 0.5"), 1,
              "vmr24ctl: in.json: parameters: keyLock needs {\"raw\": a whole 32-bit number}\n"},
             {replaced("\"keyLock\"", "\"keylock\""), 1,
              "vmr24ctl: in.json: parameters: no setting is named keylock\n"},
             {replaced("\"keyLock\": {\"raw\": 0", "\"keyLock\": {\"raw\": 2"), 2,
              "vmr24ctl: import refused: keyLock = 2, allowed 0..1\n"},
             {replaced("\"deviceName\": \"A\"", "\"deviceName\": \"A\xFF\""), 1,
              "デバイス名が正しい UTF-8 ではないため、保存できません。\nout.lod\n"},
         }) {
        std::ofstream("in.json", std::ios::binary) << c.json;
        const CtlResult run = Ctl("import in.json -o out.lod");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(fs::exists("out.lod"));
    }
    const CtlResult missing = Ctl("import missing.json -o out.lod");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "vmr24ctl: missing.json: No such file or directory\n");

    // A settings JSON is a few kB: a larger text is refused before it is parsed, from a file or stdin.
    std::ofstream("in.json", std::ios::binary) << json << std::string(1 << 20, ' ');
    for (const auto& [words, source] : {std::pair{"in.json", "in.json"}, {"- <in.json", "stdin"}}) {
        const CtlResult large = Ctl(std::string("import ") + words + " -o out.lod");
        EXPECT_EQ(large.exitCode, 1) << words;
        EXPECT_EQ(large.err, std::string("vmr24ctl: ") + source + ": larger than 1 MB, which no settings JSON is\n");
        EXPECT_FALSE(fs::exists("out.lod"));
    }
}

TEST_F(Vmrctl, EditChangesNamedSettingsAsTheWindowDoesOrRefusesAndLeavesTheFile)
{
    Cglt30_loaderDoc doc("A", "1");
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(doc, "a.lod", error)) << error;
    const std::string before = ReadWholeFile("a.lod");

    const CtlResult refused = Ctl("edit a.lod doMode[0]=HA_A lightLoadLimiter=20.01 voltageRange=300V");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              "vmr24ctl: edit refused: voltageRange = 300V, allowed one of 100V, 200V, 400V\n"
              "vmr24ctl: edit refused: lightLoadLimiter = 20.01, allowed 0.01..20.00\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(ReadWholeFile("a.lod"), before);

    const CtlResult edited = Ctl("edit a.lod currentRange=100A doMode[0]=ha_a logStartTime=9:05");
    EXPECT_EQ(edited.exitCode, 0) << edited.err;
    EXPECT_EQ(edited.out,
              "currentRange: 0 (5A) -> 2 (100A)\n"
              "currentScaleLow: 0 (0.000 A) -> 0 (0.0 A)\n"
              "currentScaleHigh: 5000 (5.000 A) -> 1000 (100.0 A)\n"
              "decimalPoint: 3 (00.000) -> 1 (0000.0)\n"
              "pfCorrectionAngle[0]: -15 (-1.5 °) -> -7 (-0.7 °)\n"
              "pfCorrectionAngle[1]: -15 (-1.5 °) -> -7 (-0.7 °)\n"
              "pfCorrectionAngle[2]: -15 (-1.5 °) -> -7 (-0.7 °)\n"
              "doMode[0]: 0 (NON) -> 3 (HA_A)\n"
              "doSetValue[0]: 0 (0.0) -> 1100 (110.0 A)\n"
              "logStartTime: 0 (00:00) -> 2309 (09:05)\n");
    Cglt30_loaderDoc after;
    ASSERT_TRUE(LoadDocumentFile(after, "a.lod", error)) << error;
    EXPECT_EQ(after.doSetValue[0], 1100);
    // Saved by a rename into place: no temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_TRUE(entry.path().filename() == "a.lod" || entry.path().extension() == ".txt") << entry.path();

    ExpectUsageError(Ctl("edit a.lod nosuch=1"), "edit a.lod nosuch=1");
    ExpectUsageError(Ctl("edit a.lod"), "edit a.lod");
}

}  // namespace

// vmr24ctl on a line with every fault at once, over many seeds.
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ReadWholeFile.h"
#include "VmrctlFixture.h"

namespace {

// A meter whose settings differ from register to register, with time
// signals left at zero, so that a value in the wrong register shows and equal
// replies follow one another.
std::string MeterWithItsOwnSettings()
{
    std::string options = "--log-records 40";
    const std::pair<int, int> presets[] = {
        {0x0111, 3},  {0x0112, 37},      {0x0113, 2},    {0x0114, 1},      {0x0118, -12},    {0x0119, -7},
        {0x011A, 5},  {0x0611, 1},       {0x0700, 4},    {0x0500, 5},      {0x0501, 250},    {0x0503, 2},
        {0x0504, 15}, {0x0505, 0x10001}, {0x0508, 3},    {0x0509, 180},    {0x0580, 1},      {0x0581, 2},
        {0x0641, 1},  {0x0642, 2},       {0x0643, 2020}, {0x0644, 0x0305}, {0x0645, 0x0A1E}, {0x0649, 3},
    };
    for (const auto& [reg, value] : presets)
        options += " --set " + std::to_string(reg) + "=" + std::to_string(value);
    return options + " --set-ts 2:0x0802=1 --set-ts 2:5:0x0804=0x0830";
}

// Late by up to 0.6 s, repeated 1..400 ms apart, lost, another meter's
// replies and noise, drawn per request from the seed; an echoing adapter for
// odd seeds. Lighter than the virtual-line mixes: here every fault costs real time.
std::string FaultsOf(std::uint32_t seed)
{
    return " --fault-rate 0.04:delay=200-600 --fault-rate 0.03:dup=1-400 --fault-rate 0.02:silent"
           " --fault-rate 0.01:slave --fault-rate 0.01:noise --seed " +
        std::to_string(seed) + (seed % 2 ? " --echo" : "");
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), {}};
}

// The one log file an acquisition left under the folder.
std::string LogCsvIn(const fs::path& folder)
{
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".csv")
            return ReadWholeFile(entry.path());
    return {};
}

const char* const kRuns[] = {"0x0110 11", "0x0111 5", "0x0640 11", "0x0580 3", "0x0500 2", "0x0641 7"};

class VmrctlFaultMix : public Vmrctl, public testing::WithParamInterface<std::uint32_t> {
protected:
    // What every command brings from a prompt meter.
    void TakeReference()
    {
        Start(Words(MeterWithItsOwnSettings()));
        ASSERT_EQ(Ctl("read " + Line() + " -o reference.lod").exitCode, 0);
        ASSERT_EQ(Ctl("logs " + Line() + " --name m --dir reference-logs").exitCode, 0);
        for (const char* run : kRuns) {
            const CtlResult get = Ctl("get " + Line() + " " + run);
            ASSERT_EQ(get.exitCode, 0) << run;
            runs_.push_back(get.out);
        }
    }

    std::vector<std::string> runs_;
};

// Every command, on a meter whose line mixes faults, brings what the prompt
// meter brought or fails; diff never reports differences that are not there.
TEST_P(VmrctlFaultMix, EveryCommandBringsTheMetersValuesOrFails)
{
    TakeReference();
    Start(Words(MeterWithItsOwnSettings() + FaultsOf(GetParam())));
    if (Ctl("read " + Line() + " -o faulty.lod").exitCode == 0) {
        EXPECT_EQ(ReadWholeFile("faulty.lod"), ReadWholeFile("reference.lod")) << "read";
    }
    const CtlResult diff = Ctl("diff reference.lod " + Line());
    EXPECT_NE(diff.exitCode, 1) << "diff found differences that do not exist:\n" << diff.out;
    if (Ctl("logs " + Line() + " --name m --dir faulty-logs").exitCode == 0) {
        EXPECT_EQ(LogCsvIn("faulty-logs"), LogCsvIn("reference-logs")) << "logs";
    }
    for (std::size_t i = 0; i < std::size(kRuns); ++i) {
        const CtlResult get = Ctl("get " + Line() + " " + kRuns[i]);
        if (get.exitCode == 0) {
            EXPECT_EQ(get.out, runs_[i]) << "get " << kRuns[i];
        }
    }
    // A write is proven by its echo; what it wrote is there when it says so.
    for (const auto& [reg, value] : {std::pair{"0x0700", "2"}, {"0x0641", "3"}, {"0x0504", "77"}})
        if (Ctl("set " + Line() + " " + reg + " " + value).exitCode == 0) {
            const CtlResult get = Ctl("get " + Line() + " " + reg);
            if (get.exitCode == 0) {
                EXPECT_EQ(get.out, std::string(value) + "\n") << "set " << reg;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Seeds, VmrctlFaultMix, testing::Range(1u, 31u),
                         [](const testing::TestParamInfo<std::uint32_t>& row) {
                             return "seed" + std::to_string(row.param);
                         });

}  // namespace

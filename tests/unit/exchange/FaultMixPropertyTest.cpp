// Every fault a noisy line brings, met at once: replies late by up to 2 s,
// replies handed over twice, lost requests and lost replies, another meter's
// frames, noise and an echoing adapter, drawn per request from a seed. Over a
// thousand seeds per operation, each run either brings every value exactly as
// the meter holds it or fails and says so; a wrong value with success is the
// one outcome that must never happen. Virtual time keeps a run to microseconds.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stop_token>

#include "ReadWholeFile.h"
#include "TemporaryFolder.h"
#include "TransferStatusWord.h"
#include "VirtualRun.h"
#include "document/ParameterList.h"
#include "operations/LineWrite.h"
#include "operations/Workers.h"
#include "serial/protocol/MeterRegisters.h"

namespace {

constexpr std::uint32_t kSeeds = 1000;

// Rates up to 10 % late, 5 % repeated and 5 % lost, with strays and noise,
// on an echoing adapter one run in two.
LineFaultRates RatesOf(std::uint32_t seed)
{
    std::mt19937 random(seed ^ 0x5EEDu);
    const auto upTo = [&](double high) { return std::uniform_real_distribution<>(0.0, high)(random); };
    const double lost = upTo(0.05);
    const double share = upTo(1.0);
    return {.late = upTo(0.10),
            .repeated = upTo(0.05),
            .lostRequest = lost * share,
            .lostReply = lost * (1 - share),
            .foreign = upTo(0.03),
            .noise = upTo(0.03),
            .echo = (random() & 1) != 0};
}

// Small values repeat often, so that equal replies follow one another; large
// ones make a value that lands in the wrong register show.
std::int32_t DrawValue(std::mt19937& random)
{
    if (random() & 1)
        return static_cast<std::int32_t>(random() % 3);
    return std::uniform_int_distribution<std::int32_t>(-1000, 100000)(random);
}

constexpr std::uint16_t kSettingRegisters[] = {
    0x0111, 0x0112, 0x0113, 0x0114, 0x0115, 0x0116, 0x0117, 0x0118, 0x0119, 0x011A, 0x0611, 0x0700, 0x0500, 0x0501,
    0x0503, 0x0504, 0x0505, 0x0508, 0x0509, 0x050B, 0x050C, 0x050D, 0x0510, 0x0511, 0x0513, 0x0514, 0x0515, 0x0580,
    0x0581, 0x0582, 0x0640, 0x0641, 0x0642, 0x0643, 0x0644, 0x0645, 0x0646, 0x0647, 0x0648, 0x0649, 0x064A};

void Randomise(RegisterBank& meter, std::uint32_t seed)
{
    std::mt19937 random(seed);
    for (std::uint16_t reg : kSettingRegisters)
        meter.Preset(reg, DrawValue(random));
    for (int t = 1; t <= 3; ++t) {
        meter.PresetTimeSignal(t, 1, meter::kTimeSignalEnable, DrawValue(random));
        for (int s = 1; s <= 16; ++s)
            for (std::uint16_t reg = 0x0803; reg <= 0x0806; ++reg)
                meter.PresetTimeSignal(t, s, reg, DrawValue(random));
    }
}

std::string Parameters(Cglt30_loaderDoc& doc)
{
    std::string text;
    for (const Parameter& p : ParameterList::All())
        text += p.name + "=" + std::to_string(p.value(doc)) + "\n";
    return text;
}

// What an operation left: its status and what it brought.
struct Outcome {
    TransferStatus status = transfer::kSuccess;
    std::string brought;
};

// Runs `operation` on a faulty line and on a fault-free one with the same
// meters; a success must bring what the fault-free run brought.
using Operation = Outcome (*)(std::uint32_t seed, LineFaultRates rates);

// Whether the seed's run went right; false only for a success with wrong values.
bool ExactOrFailed(Operation operation, std::uint32_t seed, bool& succeeded)
{
    const Outcome reference = operation(seed, LineFaultRates{});
    EXPECT_EQ(reference.status, 0u) << "the fault-free run of seed " << seed;
    const Outcome faulty = operation(seed, RatesOf(seed));
    succeeded = faulty.status == transfer::kSuccess;
    return !succeeded || faulty.brought == reference.brought;
}

void ExpectExactOrFailed(const char* what, Operation operation)
{
    std::uint32_t succeeded = 0;
    for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
        bool success = false;
        ASSERT_TRUE(ExactOrFailed(operation, seed, success))
            << what << ": seed " << seed << " succeeded with wrong values";
        succeeded += success ? 1 : 0;
    }
    // Enough runs get through for the property not to be met by failing; the
    // harshest mixes (a reply 2 s late behind another) may fail, and say so.
    EXPECT_GT(succeeded, kSeeds / 4) << what;
}

// A whole Read; a meter that refuses runs has every reply the same length,
// with equal values side by side.
Outcome ReadSettings(std::uint32_t seed, LineFaultRates rates, bool oneByOne)
{
    VirtualRun run(seed, rates);
    Randomise(run.Meters().Meter(1), seed);
    if (oneByOne)
        run.ReadSingly(1);
    const auto doc = run.Document(1);
    const TransferStatus status = ReadWorker(*doc);
    return {status, Parameters(*doc)};
}

Outcome Read(std::uint32_t seed, LineFaultRates rates) { return ReadSettings(seed, rates, false); }
Outcome ReadOneByOne(std::uint32_t seed, LineFaultRates rates) { return ReadSettings(seed, rates, true); }

TEST(FaultMix, ReadBringsTheMetersSettingsOrFails) { ExpectExactOrFailed("Read", Read); }

TEST(FaultMix, ReadOfAMeterThatRefusesRunsBringsItsSettingsOrFails)
{
    ExpectExactOrFailed("Read one register at a time", ReadOneByOne);
}

Outcome Logs(std::uint32_t seed, LineFaultRates rates)
{
    LogShape log;
    log.kind = static_cast<int>(seed % 4);
    log.records = 40;
    VirtualRun run(seed, rates, {1}, log);
    const TemporaryFolder folder;
    const auto doc = run.Document(1);
    doc->m_logFolder = folder.Path().string();
    const TransferStatus status = LogWorker(*doc);
    return {status, status ? "" : ReadWholeFile(doc->m_logFilePath)};
}

TEST(FaultMix, LogAcquisitionSavesTheMetersRecordsOrFails) { ExpectExactOrFailed("log acquisition", Logs); }

// The settings written to both meters of a line at once, then each meter read
// back over the same line: every meter whose write succeeded holds them, and a
// read-back that succeeds brings what it holds.
Outcome WriteThenReadBack(std::uint32_t seed, LineFaultRates rates)
{
    VirtualRun run(seed, rates, {1, 2});
    std::mt19937 random(seed);
    const auto settings = run.Document(1);
    for (const Parameter& p : ParameterList::All())
        if (p.name != "commAddress" && p.name != "co2Coefficient")
            p.value(*settings) = DrawValue(random);
    settings->currentRange = 0;
    settings->movingAverageSource = ValueSource::User;
    std::vector<std::unique_ptr<Cglt30_loaderDoc>> meters;
    meters.push_back(run.Document(1));
    meters.push_back(run.Document(2));
    std::vector<Cglt30_loaderDoc*> targets{meters[0].get(), meters[1].get()};
    WriteToLine(*settings, targets, std::stop_token{}, [](std::size_t) {});
    Outcome outcome;
    for (Cglt30_loaderDoc* meter : targets) {
        const bool written = meter->transferStatus == transfer::kSuccess;
        const auto readBack = run.Document(static_cast<std::uint8_t>(meter->commAddress));
        const TransferStatus status = ReadWorker(*readBack);
        if (!written || status) {
            outcome.status = written ? status : meter->transferStatus.load();
            continue;
        }
        outcome.brought += Parameters(*readBack);
    }
    return outcome;
}

TEST(FaultMix, ListWriteLeavesEveryWrittenMeterWithTheSettings)
{
    ExpectExactOrFailed("list write and read-back", WriteThenReadBack);
}

// `get` of runs of every length the protocol allows, the catch-up read's
// lengths among them, from where the map has consecutive readable registers.
Outcome ReadRuns(std::uint32_t seed, LineFaultRates rates)
{
    VirtualRun run(seed, rates);
    Randomise(run.Meters().Meter(1), seed);
    const auto doc = run.Document(1);
    if (doc->Link().Connect(false) != 0)
        return {transfer::kNoReply, {}};
    std::mt19937 random(seed);
    Outcome outcome;
    for (int i = 0; i < 12 && outcome.status == transfer::kSuccess; ++i) {
        const bool logging = random() & 1;
        const int count = 1 + static_cast<int>(random() % (logging ? 11 : 10));
        const auto reg = static_cast<std::uint16_t>(logging ? 0x0640 : 0x0111);
        std::array<std::int32_t, 13> values{};
        outcome.status = doc->Link().ReadWithRetry(reg, values.data(), static_cast<std::uint16_t>(count - 1));
        for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k)
            outcome.brought += std::to_string(values[k]) + " ";
        outcome.brought += "\n";
    }
    doc->Link().Connect(true);
    return outcome;
}

TEST(FaultMix, RunsOfRegistersAreTheMetersOrFail) { ExpectExactOrFailed("get of runs", ReadRuns); }

// Seeds that gave a wrong value with success where a reply equal to one
// heard before was taken as proven (they follow the line's order of draws).
struct FoundSeed {
    const char* name;
    Operation operation;
    std::uint32_t seed;
};

void PrintTo(const FoundSeed& row, std::ostream* os) { *os << row.name; }

class FoundSeeds : public testing::TestWithParam<FoundSeed> {};

TEST_P(FoundSeeds, StayExactOrFailed)
{
    bool succeeded = false;
    EXPECT_TRUE(ExactOrFailed(GetParam().operation, GetParam().seed, succeeded));
}

// A repeated reply taken for the next register's where the next request was
// lost: in a Read in runs and in one read one register at a time, in a list
// write's read-back, and in `get` for the next run of the same length.
INSTANTIATE_TEST_SUITE_P(FaultMix, FoundSeeds,
                         testing::Values(FoundSeed{"ReadSeed107", Read, 107},
                                         FoundSeed{"ReadOneByOneSeed0", ReadOneByOne, 0},
                                         FoundSeed{"ListWriteSeed237", WriteThenReadBack, 237},
                                         FoundSeed{"RunsSeed37", ReadRuns, 37}),
                         [](const testing::TestParamInfo<FoundSeed>& row) { return std::string(row.param.name); });

}  // namespace

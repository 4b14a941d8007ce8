// The Read and Write operations and their group transfers, against the simulator.
#include <numeric>
#include <stop_token>
#include <thread>

#include "CaseName.h"
#include "DocumentOnSimulator.h"
#include "document/ParameterList.h"
#include "operations/Workers.h"

namespace {

using RequestList = std::vector<RecordedRequest>;

constexpr std::uint16_t kDoBases[] = {0x0500, 0x0508, 0x0510};

void Append(RequestList& to, const RequestList& more) { to.insert(to.end(), more.begin(), more.end()); }

RequestList TimeSignalTransfers(bool write, const Cglt30_loaderDoc& doc)
{
    const auto write1 = [](std::uint16_t reg, std::int32_t value) { return RecordedRequest{1, 6, reg, value, true}; };
    const auto selector = [](std::uint16_t reg, std::size_t index) {
        return RecordedRequest{1, 6, reg, static_cast<std::int32_t>(index) + 1, true};
    };
    RequestList r;
    for (std::size_t t = 0; t < 3; ++t) {
        r.push_back(selector(0x0800, t));
        r.push_back(write ? write1(0x0802, doc.tsEnable[t]) : RecordedRequest{1, 3, 0x0802, 1, true});
        for (std::size_t s = 0; s < 16; ++s) {
            r.push_back(selector(0x0801, s));
            if (!write) {
                r.push_back({1, 3, 0x0803, 4, true});  // the sub-signal's window in one run
                continue;
            }
            r.push_back(write1(0x0803, doc.tsStartWeekday[t][s]));
            r.push_back(write1(0x0804, doc.tsStartTime[t][s]));
            r.push_back(write1(0x0805, doc.tsEndWeekday[t][s]));
            r.push_back(write1(0x0806, doc.tsEndTime[t][s]));
        }
    }
    return r;
}

// What a whole Read sends, in order: runs of consecutive registers, each
// of another length than the read before it where the map allows.
RequestList ExpectedRead(const Cglt30_loaderDoc& doc)
{
    const auto read = [](int reg, int count) {
        return RecordedRequest{1, 3, static_cast<std::uint16_t>(reg), count, true};
    };
    RequestList r{read(0x0110, 1), read(0x0611, 1), read(0x0700, 1), read(0x0111, 10), read(0x0580, 3)};
    for (std::uint16_t base : kDoBases) {
        r.push_back(read(base, 2));
        r.push_back(read(base + 3, 3));
    }
    r.push_back(read(0x0640, 11));
    Append(r, TimeSignalTransfers(false, doc));
    Append(r, {{1, 6, 0x0800, 1, true}, {1, 6, 0x0801, 1, true}});
    return r;
}

// What a whole Write of doc sends, in order.
RequestList ExpectedWrite(const Cglt30_loaderDoc& d)
{
    const auto write = [](int reg, std::int32_t value) {
        return RecordedRequest{1, 6, static_cast<std::uint16_t>(reg), value, true};
    };
    // The order matters: status is checked first, 0x0999 = 1 enters the setting mode, and the
    // three DI functions are cleared before any product setting. Product settings have other
    // addresses here than in a Read: the wiring system is read at 0x0111 but written at 0x0701.
    RequestList r{{1, 3, 0x0110, 1, true},
                  write(0x0999, 1),
                  write(0x0580, 0),
                  write(0x0581, 0),
                  write(0x0582, 0),
                  write(0x0701, d.wiringSystem),
                  write(0x0705, d.voltageRange),
                  write(0x0706, d.currentRange)};
    // The current scaling is sent only for range 0; for other ranges these three registers must
    // not appear at all.
    if (d.currentRange == 0)
        Append(r, {write(0x0707, d.decimalPoint), write(0x0708, d.currentScaleLow), write(0x0709, d.currentScaleHigh)});
    Append(r,
           {write(0x0611, d.keyLock), write(0x0700, d.movingAverage), write(0x0702, d.lightLoadLimiter),
            write(0x070A, d.pfCorrectionAngle[0]), write(0x070B, d.pfCorrectionAngle[1]),
            write(0x070C, d.pfCorrectionAngle[2])});
    for (std::size_t k = 0; k < 3; ++k) {
        const int base = kDoBases[k];
        // The last register of each output packs two settings, latching in the high 16 bits and
        // output type in the low 16. Latching 1 with type 1 gives 0x00010001.
        Append(r,
               {write(base, d.doMode[k]), write(base + 1, d.doSetValue[k]), write(base + 3, d.doPulseKind[k]),
                write(base + 4, d.doDelay[k]), write(base + 5, d.doLatching[k] * 0x10000 + d.doOutputType[k])});
    }
    // The real DI functions go out only now, after the outputs, replacing the zeros written at the
    // start.
    for (std::size_t k = 0; k < 3; ++k)
        r.push_back(write(0x0580 + static_cast<int>(k), d.diMode[k]));
    // The array order is the register order from 0x0641 to 0x064A, so moving an entry changes
    // which register is expected to get it.
    const std::int32_t logging[] = {d.logKind,    d.logTrigger, d.logStartYear, d.logStartDate, d.logStartTime,
                                    d.logEndYear, d.logEndDate, d.logEndTime,   d.logInterval,  d.logCapacityWarning};
    for (int i = 0; i < 10; ++i)
        r.push_back(write(0x0641 + i, logging[i]));
    Append(r, TimeSignalTransfers(true, d));
    // The selectors are reset while still in the setting mode, then 0x0999 = 0 leaves it.
    // loggingEnd comes last, outside that mode, so logging can't be switched on before every other
    // setting is in place.
    Append(r, {write(0x0800, 1), write(0x0801, 1), write(0x0999, 0), write(0x0640, d.loggingEnd)});
    return r;
}

// Gives every transferred parameter its own value, some negative; packed halves stay 16-bit.
void FillDistinct(Cglt30_loaderDoc& doc)
{
    int i = 0;
    for (const Parameter& p : ParameterList::All()) {
        ++i;
        if (p.name == "commAddress" || p.name == "co2Coefficient")
            continue;
        const bool packedHalf = p.name.rfind("doLatching", 0) == 0 || p.name.rfind("doOutputType", 0) == 0;
        p.value(doc) = (i % 2 && !packedHalf) ? -(100 + i) : 100 + i;
    }
    doc.currentRange = 0;                         // so the current scaling is written too
    doc.movingAverageSource = ValueSource::User;  // ... and the moving average
}

// Reports every differing parameter by name instead of stopping at the first, so one run shows the
// whole extent of a mismatch.
bool SameParameters(Cglt30_loaderDoc& a, Cglt30_loaderDoc& b)
{
    bool same = true;
    for (const Parameter& p : ParameterList::All()) {
        if (p.value(a) != p.value(b)) {
            ADD_FAILURE() << p.name << ": " << p.value(a) << " != " << p.value(b);
            same = false;
        }
    }
    return same;
}

using Operations = DocumentOnSimulator;

TEST_F(Operations, WriteSendsEverySettingInOrderAndReadBringsItBack)
{
    Start();
    FillDistinct(*doc_);
    ASSERT_EQ(WriteWorker(*doc_), 0u);
    EXPECT_EQ(doc_->transferStatus, 0u);
    EXPECT_EQ(Requests(), ExpectedWrite(*doc_));
    EXPECT_FALSE(doc_->Link().IsConnected());
    // Waits: 200 ms after each DI clear and each DO/DI, logging and time-signal value,
    // 500 ms after each product write.
    const int expectedWaits = 3 * 200 + 12 * 500 + 18 * 200 + 10 * 200 + 3 * (1 + 16 * 4) * 200;
    EXPECT_EQ(std::accumulate(waits_.begin(), waits_.end(), 0), expectedWaits);

    sim_->ClearRequests();
    Cglt30_loaderDoc copy("copy", "1", DocumentClock{[](int) {}, [] { return std::time_t{}; }});
    copy.Link().UsePort(sim_->Port());
    copy.co2Coefficient = doc_->co2Coefficient;
    ASSERT_EQ(ReadWorker(copy), 0u);
    EXPECT_EQ(Requests(), ExpectedRead(copy));
    EXPECT_TRUE(SameParameters(*doc_, copy));
    EXPECT_EQ(copy.movingAverageSource, ValueSource::Meter);
}

TEST_F(Operations, ReadSplitsPackedOutputRegistersUnsigned)
{
    Start({"--set", "0x0505=0x00010001", "--set", "0x050D=0xFFFF0000"});
    ASSERT_EQ(ReadWorker(*doc_), 0u);
    EXPECT_EQ(doc_->doLatching[0], 1);
    EXPECT_EQ(doc_->doOutputType[0], 1);
    EXPECT_EQ(doc_->doLatching[1], 65535);
    EXPECT_EQ(doc_->doOutputType[1], 0);
    EXPECT_EQ(doc_->Link().ProgressCount(), 0) << "closing resets the count";
}

TEST_F(Operations, NewDocumentWritesItsDefaults)
{
    Start();
    ASSERT_EQ(WriteWorker(*doc_), 0u);
    const RequestList sent = Requests();
    const auto has = [&](std::uint16_t reg, std::int32_t value) {
        return std::find(sent.begin(), sent.end(), WriteOf(reg, value)) != sent.end();
    };
    EXPECT_TRUE(has(0x0709, 5000));
    EXPECT_TRUE(has(0x070A, -15) && has(0x070B, -15) && has(0x070C, -15));
    // Its moving average came from neither a meter nor the user: the meter keeps its own.
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const RecordedRequest& r) { return r.reg == 0x0700; }));
}

using Groups = DocumentOnSimulator;

TEST_F(Groups, ProductWriteSkipsTheScalingOutside5AButCountsIt)
{
    Start();
    Open();
    doc_->currentRange = 2;
    doc_->movingAverageSource = ValueSource::User;
    ASSERT_EQ(doc_->WriteProductGroup(), 0u);
    EXPECT_EQ(doc_->Link().ProgressCount(), 12);
    EXPECT_EQ(OperationRequests().size(), 9u);
    for (const RecordedRequest& r : OperationRequests())
        EXPECT_TRUE(r.reg < 0x0707 || r.reg > 0x0709) << r;
    EXPECT_EQ(waits_, std::vector<int>(9, 500));
    Close();
}

struct MovingAverageCase {
    const char* name;
    ValueSource source;
    bool written;
};

void PrintTo(const MovingAverageCase& c, std::ostream* os) { *os << c.name; }

class MovingAverageWrites : public DocumentOnSimulator, public testing::WithParamInterface<MovingAverageCase> {};

// A settings file holds no moving average: writing one to many meters must not reset theirs.
TEST_P(MovingAverageWrites, OnlyAKnownValueIsSentAndEitherWayCounts)
{
    Start();
    Open();
    doc_->movingAverage = 2;
    doc_->movingAverageSource = GetParam().source;
    ASSERT_EQ(doc_->WriteProductGroup(), 0u);
    EXPECT_EQ(doc_->Link().ProgressCount(), 12);
    const RequestList sent = OperationRequests();
    const bool written = std::find(sent.begin(), sent.end(), WriteOf(0x0700, 2)) != sent.end();
    EXPECT_EQ(written, GetParam().written);
    EXPECT_EQ(sent.size(), GetParam().written ? 12u : 11u);
    Close();
}

INSTANTIATE_TEST_SUITE_P(Sources, MovingAverageWrites,
                         testing::Values(MovingAverageCase{"source not known", ValueSource::NotKnown, false},
                                         MovingAverageCase{"from the meter", ValueSource::Meter, true},
                                         MovingAverageCase{"set by the user", ValueSource::User, true}),
                         NamedBy<&MovingAverageCase::name>());

TEST_F(Groups, FailedReadKeepsEarlierValuesAndLeavesLaterOnesAlone)
{
    Start({"--set", "0x0611=1", "--set", "0x0700=2", "--set", "0x0111=4", "--set", "0x0112=7", "--set", "0x0113=2",
           "--set", "0x0115=1", "--fault", "0x0114:exception=2"});
    Open();
    EXPECT_EQ(doc_->ReadSettings(), 0x00020114u);
    EXPECT_EQ(doc_->keyLock, 1);
    EXPECT_EQ(doc_->movingAverage, 2);
    EXPECT_EQ(doc_->wiringSystem, 4);
    EXPECT_EQ(doc_->lightLoadLimiter, 7);
    EXPECT_EQ(doc_->voltageRange, 2);
    EXPECT_EQ(doc_->decimalPoint, 3) << "registers after the failure are not read";
    EXPECT_EQ(Requests().size(), 7u) << "the product run, refused, then its registers one by one up to the refusal";
    Close();
}

TEST_F(Groups, ReadSettingsEndsWithTheBarFullAndTheSelectorsOnTheFirstSignal)
{
    Start();
    Open();
    doc_->Link().SetProgressTotal(300);
    ASSERT_EQ(doc_->ReadSettings(), 0u);
    EXPECT_EQ(doc_->Link().ProgressCount(), 300);
    const std::vector<RecordedRequest> requests = Requests();
    // Product 3 runs, DO/DI 7, logging 1; each time signal a selector, its
    // enable, and per sub-signal a selector and its window; the reset.
    EXPECT_EQ(requests.size(), 3u + 7u + 1u + 3u * (2u + 16u * 2u) + 2u) << "no request beyond those of the values";
    EXPECT_EQ(requests[requests.size() - 2], WriteOf(0x0800, 1));
    EXPECT_EQ(requests.back(), WriteOf(0x0801, 1));
    Close();
}

// Every way out of a Write: which status, and whether the setting mode was left.
struct WriteExit {
    const char* what;
    std::vector<std::string> simulator;
    std::uint32_t status;  // the word of the result
    bool leavesSettingMode;
    // Register of the final request: 0x0110 if the Write ended at the status check, 0x0999 if it
    // failed and then left the setting mode, 0x0640 if it got as far as loggingEnd.
    std::uint16_t lastRegister;
};

// GoogleTest finds this overload by argument type and prints the label in place of the raw bytes
// of the struct.
void PrintTo(const WriteExit& c, std::ostream* os) { *os << c.what; }

class WriteExits : public DocumentOnSimulator, public testing::WithParamInterface<WriteExit> {};

TEST_P(WriteExits, LeaveTheSettingModeOnceEnteredAndCloseThePort)
{
    const WriteExit& c = GetParam();
    Start(c.simulator);
    EXPECT_EQ(WriteWorker(*doc_), c.status) << c.what;
    EXPECT_EQ(doc_->transferStatus, c.status);
    EXPECT_FALSE(doc_->Link().IsConnected());
    const RequestList sent = OperationRequests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().reg, c.lastRegister) << c.what;
    const auto leaving = std::count(sent.begin(), sent.end(), WriteOf(0x0999, 0));
    EXPECT_EQ(leaving, c.leavesSettingMode ? 1 : 0) << c.what;
    if (c.status != 0 && c.lastRegister != 0x0640) {
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](auto& r) { return r.reg == 0x0640; }), 0)
            << "logging is not switched on after a failure";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WriteExits,
    testing::Values(WriteExit{"success", {}, 0, true, 0x0640},
                    WriteExit{"meter logging", {"--logging"}, 0x40000000, false, 0x0110},
                    WriteExit{"status unreadable", {"--fault", "0x0110:silent"}, 0xFFFFFFFF, false, 0x0110},
                    WriteExit{"setting mode refused", {"--fault", "0x0999:exception=4:1"}, 0x00040999, true, 0x0999},
                    // The meter takes the setting mode, but none of its answers arrives whole.
                    WriteExit{"entry unanswered", {"--fault", "0x0999:crc:5"}, 0xFFFF0999, true, 0x0999},
                    WriteExit{"DI clear ignored", {"--fault", "0x0581:silent:5"}, 0, true, 0x0640},
                    WriteExit{"product fails", {"--fault", "0x0706:exception=3"}, 0x00030706, true, 0x0999},
                    WriteExit{"DO/DI fails", {"--fault", "0x050D:silent"}, 0xFFFF050D, true, 0x0999},
                    WriteExit{"logging fails", {"--fault", "0x0645:exception=3"}, 0x00030645, true, 0x0999},
                    WriteExit{"time signal fails", {"--fault", "0x0805:exception=2"}, 0x00020805, true, 0x0999},
                    WriteExit{"loggingEnd fails", {"--fault", "0x0640:exception=3"}, 0x00030640, true, 0x0640}),
    NamedBy<&WriteExit::what>());

// A Write asked to stop after so many of its waits: by then it is in the setting mode.
struct WriteStop {
    const char* what;
    // Position in the sequence of waits for a default document: 1 to 3 clear the DI functions, 4
    // to 14 are the product group without its moving average, 15 to 32 DO/DI, 33 to 42 logging,
    // and the time signals follow.
    int waitsBeforeStop;
};

void PrintTo(const WriteStop& c, std::ostream* os) { *os << c.what; }

class StoppedWrites : public DocumentOnSimulator, public testing::WithParamInterface<WriteStop> {};

TEST_P(StoppedWrites, OnlyLeaveTheSettingModeAndCloseThePort)
{
    const WriteStop& c = GetParam();
    Start();
    std::stop_source stop;
    std::size_t sentBeforeStop = 0;
    int waits = 0;
    const auto sleep = [&](int) {
        if (++waits == c.waitsBeforeStop) {
            sentBeforeStop = Requests().size();
            stop.request_stop();
        }
    };
    Cglt30_loaderDoc doc("VMR24", "1", DocumentClock{sleep, [] { return std::time_t{}; }});
    doc.Link().UsePort(sim_->Port());
    doc.Link().SetStopToken(stop.get_token());
    EXPECT_EQ(WriteWorker(doc), MeterLink::kStopped);
    EXPECT_FALSE(doc.Link().IsConnected());
    const RequestList sent = Requests();
    ASSERT_GT(sentBeforeStop, 0u);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), WriteOf(0x0999, 0));
    EXPECT_EQ(std::count(sent.begin(), sent.end(), WriteOf(0x0999, 0)), 1);
    for (auto r = sent.begin() + static_cast<std::ptrdiff_t>(sentBeforeStop); r != sent.end(); ++r)
        EXPECT_TRUE(*r == WriteOf(0x0800, 1) || *r == WriteOf(0x0801, 1) || *r == WriteOf(0x0999, 0)) << *r;
}

INSTANTIATE_TEST_SUITE_P(Points, StoppedWrites,
                         testing::Values(WriteStop{"clearing the DI functions", 1}, WriteStop{"product group", 6},
                                         WriteStop{"DO/DI group", 20}, WriteStop{"logging group", 36},
                                         WriteStop{"time signals", 100}),
                         NamedBy<&WriteStop::what>());

TEST_F(Operations, StoppedBeforeTheFirstSettingTouchNothing)
{
    Start();
    for (auto worker : {ReadWorker, WriteWorker}) {
        sim_->ClearRequests();
        std::stop_source stop;
        doc_->Link().SetStopToken(stop.get_token());
        stop.request_stop();
        EXPECT_EQ(worker(*doc_), MeterLink::kStopped);
        EXPECT_FALSE(doc_->Link().IsConnected());
        // The second status reply equals the first, so it is proven by a resynchronising read.
        const RequestList sent = OperationRequests();
        EXPECT_FALSE(sent.empty());
        for (const RecordedRequest& r : sent)
            EXPECT_EQ(r, ReadOf(0x0110));
    }
}

TEST_F(Operations, StoppedAcquisitionReadsNoRecord)
{
    Start();
    std::stop_source stop;
    doc_->Link().SetStopToken(stop.get_token());
    stop.request_stop();
    EXPECT_EQ(LogWorker(*doc_), MeterLink::kStopped);
    EXPECT_FALSE(doc_->Link().IsConnected());
    for (const RecordedRequest& request : Requests())
        EXPECT_NE(request.reg, 0x0903) << "a record was selected after the stop";
}

// The join returns at once instead of after an hour.
TEST(RealClock, WakesWhenAskedToStop)
{
    // The stop may arrive before the sleep begins or during it, and both must end it. There is no
    // assertion: a failure shows as a test that hangs.
    std::jthread sleeper([](std::stop_token stop) { DocumentClock::Real().sleep(3'600'000, stop); });
    sleeper.request_stop();
    sleeper.join();
}

TEST_F(Operations, ReadOfALoggingMeterChangesNothing)
{
    Start({"--logging", "--set", "0x0111=3"});
    EXPECT_EQ(ReadWorker(*doc_), 0x40000000u);
    // The simulator holds 3, so the default 1 shows that the Read ended at the status check
    // without touching the document.
    EXPECT_EQ(doc_->wiringSystem, 1);
    EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(Operations, ReadResetsSelectorsEvenAfterATimeSignalFailure)
{
    Start({"--fault", "0x0806:silent"});
    // An unanswered read reports all ones without naming the register, unlike an unanswered write.
    EXPECT_EQ(ReadWorker(*doc_), 0xFFFFFFFFu);
    const RequestList sent = Requests();
    // Guards the index below, which would wrap around with fewer than two requests.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], WriteOf(0x0800, 1));
    EXPECT_EQ(sent.back(), WriteOf(0x0801, 1));
}

TEST_F(Operations, PortThatWillNotOpenEndsTheOperation)
{
    Start();
    doc_->Link().UsePort({"/nonexistent/tty"});
    for (auto worker : {ReadWorker, WriteWorker, LogWorker}) {
        EXPECT_EQ(worker(*doc_), 0xFFFFFFFFu);
        EXPECT_FALSE(doc_->Link().IsConnected());
    }
}

}  // namespace

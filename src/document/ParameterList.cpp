#include "document/ParameterList.h"

#include <algorithm>
#include <limits>

#include "document/Cglt30_loaderDoc.h"

namespace {

using Doc = Cglt30_loaderDoc;
using Kind = DisplayDecimals::Kind;
// What an entry may hold; `index` is the output, input or time signal of an indexed entry.
using Rule = std::function<AllowedValues(const Doc& doc, std::size_t index)>;

constexpr DisplayDecimals kRaw{};
constexpr DisplayDecimals Fixed(std::int16_t count) { return {Kind::Count, count, 0}; }
constexpr DisplayDecimals kScaling = Fixed(99);

// The DO modes 1..6 are alarms with a set value.
constexpr std::int32_t kFirstAlarmMode = 1;
constexpr std::int32_t kLastAlarmMode = 6;
constexpr std::int32_t kLog4 = limits::kLastLogKind;

std::string Indexed(const std::string& name, std::size_t index) { return name + "[" + std::to_string(index) + "]"; }

Rule Always(const AllowedValues& allowed)
{
    return [allowed](const Doc&, std::size_t) { return allowed; };
}

Rule Range(std::int32_t low, std::int32_t high) { return Always(AllowedValues::Range(low, high)); }

const Rule kFlag = Range(0, 1);

std::int32_t SaturatingAdd(std::int32_t value, std::int32_t addend)
{
    const std::int64_t sum = std::int64_t{value} + addend;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

AllowedValues ScaleHigh(const Doc& doc, std::size_t)
{
    return AllowedValues::Range(SaturatingAdd(doc.currentScaleLow, limits::kMinScaleSpan), limits::kScaleHighMax);
}

// An alarm's set value lies within its mode's limits; other modes do not use it.
AllowedValues SetValue(const Doc& doc, std::size_t output)
{
    const std::int32_t mode = doc.doMode.at(output);
    if (mode < kFirstAlarmMode || mode > kLastAlarmMode)
        return AllowedValues::Any();
    const AlarmLimits alarm = doc.GetAlarmLimits(static_cast<std::int16_t>(mode));
    return AllowedValues::Range(alarm.low, alarm.high);
}

AllowedValues Capacity(const Doc& doc, std::size_t)
{
    return AllowedValues::Range(limits::kMinCapacity,
                                doc.logKind == kLog4 ? limits::kLog4Capacity : limits::kOtherCapacity);
}

// Only a value read from a meter or chosen by the user is sent.
AllowedValues MovingAverage(const Doc& doc, std::size_t)
{
    return doc.movingAverageSource == ValueSource::NotKnown ? AllowedValues::Any()
                                                              : AllowedValues::List({0, 2, 4, 8});
}

Rule DateIn(std::int32_t Doc::*year)
{
    return [year](const Doc& doc, std::size_t) { return AllowedValues::DateIn(doc.*year); };
}

class ListBuilder {
public:
    void Scalar(const char* name, std::int32_t Doc::*member, Rule rule, DisplayDecimals decimals = kRaw,
                bool inFile = true)
    {
        list_.push_back({name, [member](Doc& doc) -> std::int32_t& { return doc.*member; }, decimals, inFile,
                         [rule](const Doc& doc) { return rule(doc, 0); }});
    }

    void Triple(const char* name, std::array<std::int32_t, Doc::kOutputs> Doc::*member, Rule rule,
                DisplayDecimals decimals = kRaw)
    {
        for (std::size_t k = 0; k < Doc::kOutputs; ++k) {
            DisplayDecimals forOutput = decimals;
            forOutput.output = static_cast<int>(k);
            list_.push_back({Indexed(name, k), [member, k](Doc& doc) -> std::int32_t& { return (doc.*member)[k]; },
                             forOutput, true, [rule, k](const Doc& doc) { return rule(doc, k); }});
        }
    }

    // Time signal major, sub-signal minor.
    void PerSubSignal(const char* name, Doc::SubSignalValues Doc::*member, const Rule& rule)
    {
        for (std::size_t t = 0; t < Doc::kTimeSignals; ++t)
            for (std::size_t s = 0; s < Doc::kSubSignals; ++s)
                list_.push_back({Indexed(Indexed(name, t), s),
                                 [member, t, s](Doc& doc) -> std::int32_t& { return (doc.*member)[t][s]; }, kRaw,
                                 true, [rule, t](const Doc& doc) { return rule(doc, t); }});
    }

    std::vector<Parameter> Take() { return std::move(list_); }

private:
    std::vector<Parameter> list_;
};

std::vector<Parameter> BuildList()
{
    ListBuilder b;
    b.Scalar("commAddress", &Doc::commAddress, Range(limits::kMinAddress, limits::kMaxAddress));
    b.Scalar("wiringSystem", &Doc::wiringSystem, Range(1, limits::kLastWiringSystem));
    b.Scalar("currentRange", &Doc::currentRange, Range(0, limits::kLastCurrentRange));
    b.Scalar("currentScaleLow", &Doc::currentScaleLow, Range(0, limits::kScaleLowMax), kScaling);
    b.Scalar("currentScaleHigh", &Doc::currentScaleHigh, ScaleHigh, kScaling);
    b.Scalar("decimalPoint", &Doc::decimalPoint, Range(0, limits::kLastDecimalPoint));
    b.Scalar("voltageRange", &Doc::voltageRange, Range(0, limits::kLastVoltageRange));
    b.Scalar("keyLock", &Doc::keyLock, kFlag);
    b.Scalar("lightLoadLimiter", &Doc::lightLoadLimiter, Range(limits::kLimiterMin, limits::kLimiterMax), Fixed(2));
    b.Triple("pfCorrectionAngle", &Doc::pfCorrectionAngle, Range(-limits::kAngleLimit, limits::kAngleLimit), Fixed(1));
    b.Triple("doMode", &Doc::doMode, Range(0, limits::kLastDoMode));
    b.Triple("doSetValue", &Doc::doSetValue, SetValue, {Kind::AlarmLimits, 0, 0});
    b.Triple("doLatching", &Doc::doLatching, kFlag);
    b.Triple("doDelay", &Doc::doDelay, Range(0, limits::kMaxDelay), Fixed(1));
    b.Triple("doOutputType", &Doc::doOutputType, kFlag);
    b.Triple("doPulseKind", &Doc::doPulseKind, Range(0, limits::kLastPulseKind));
    b.Triple("diMode", &Doc::diMode, Range(0, limits::kLastDiMode));
    b.Scalar("loggingEnd", &Doc::loggingEnd, kFlag);
    b.Scalar("logKind", &Doc::logKind, Range(0, limits::kLastLogKind));
    b.Scalar("logTrigger", &Doc::logTrigger, Range(0, limits::kLastLogTrigger));
    b.Scalar("logStartYear", &Doc::logStartYear, Range(limits::kMinYear, limits::kMaxYear));
    b.Scalar("logEndYear", &Doc::logEndYear, Range(limits::kMinYear, limits::kMaxYear));
    b.Scalar("logStartDate", &Doc::logStartDate, DateIn(&Doc::logStartYear));
    b.Scalar("logEndDate", &Doc::logEndDate, DateIn(&Doc::logEndYear));
    b.Scalar("logStartTime", &Doc::logStartTime, Always(AllowedValues::ClockTime()));
    b.Scalar("logEndTime", &Doc::logEndTime, Always(AllowedValues::ClockTime()));
    b.Scalar("logInterval", &Doc::logInterval, Range(0, limits::kLastLogInterval));
    b.Scalar("logCapacityWarning", &Doc::logCapacityWarning, Capacity);
    b.Triple("tsEnable", &Doc::tsEnable, kFlag);
    b.PerSubSignal("tsStartWeekday", &Doc::tsStartWeekday, Range(0, limits::kLastWeekday));
    b.PerSubSignal("tsStartTime", &Doc::tsStartTime, Always(AllowedValues::ClockTime()));
    b.PerSubSignal("tsEndWeekday", &Doc::tsEndWeekday, Range(0, limits::kLastWeekday));
    b.PerSubSignal("tsEndTime", &Doc::tsEndTime, Always(AllowedValues::ClockTime()));
    b.Scalar("co2Coefficient", &Doc::co2Coefficient, Range(0, limits::kCoefficientMax), Fixed(3));
    // Not stored: a file leaves it unknown until a Read from the meter or the user's choice.
    b.Scalar("movingAverage", &Doc::movingAverage, MovingAverage, kRaw, false);
    return b.Take();
}

}  // namespace

std::optional<std::int16_t> Parameter::DecimalsIn(const Cglt30_loaderDoc& doc) const
{
    switch (decimals.kind) {
    case Kind::Count: return decimals.count;
    case Kind::AlarmLimits:
        return static_cast<std::int16_t>(
            doc.GetAlarmLimits(static_cast<std::int16_t>(doc.doMode.at(static_cast<std::size_t>(decimals.output))))
                .decimals);
    case Kind::None: break;
    }
    return std::nullopt;
}

bool Parameter::KnownIn(const Cglt30_loaderDoc& doc) const
{
    return inSettingsFile || doc.movingAverageSource != ValueSource::NotKnown;
}

const std::vector<Parameter>& ParameterList::All()
{
    static const std::vector<Parameter> list = BuildList();
    return list;
}

std::vector<FieldOutOfRange> ParameterList::OutOfRange(Cglt30_loaderDoc& doc)
{
    std::vector<FieldOutOfRange> fields;
    for (const Parameter& parameter : All()) {
        const std::int32_t value = parameter.value(doc);
        const AllowedValues allowed = parameter.allowed(doc);
        if (!allowed.allows(value))
            fields.push_back({parameter.name, value, allowed.text});
    }
    return fields;
}

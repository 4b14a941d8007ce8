#include "document/ParameterList.h"

#include "document/Cglt30_loaderDoc.h"

namespace {

using Doc = Cglt30_loaderDoc;
using Kind = DisplayDecimals::Kind;

constexpr DisplayDecimals kRaw{};
constexpr DisplayDecimals Fixed(std::int16_t count) { return {Kind::Count, count, 0}; }
constexpr DisplayDecimals kScaling = Fixed(99);

std::string Indexed(const std::string& name, std::size_t index) { return name + "[" + std::to_string(index) + "]"; }

class ListBuilder {
public:
    void Scalar(const char* name, std::int32_t Doc::*member, DisplayDecimals decimals = kRaw, bool inFile = true)
    {
        list_.push_back({name, [member](Doc& doc) -> std::int32_t& { return doc.*member; }, decimals, inFile});
    }

    void Triple(const char* name, std::array<std::int32_t, Doc::kOutputs> Doc::*member, DisplayDecimals decimals = kRaw)
    {
        for (std::size_t k = 0; k < Doc::kOutputs; ++k) {
            DisplayDecimals forOutput = decimals;
            forOutput.output = static_cast<int>(k);
            list_.push_back({Indexed(name, k), [member, k](Doc& doc) -> std::int32_t& { return (doc.*member)[k]; },
                             forOutput, true});
        }
    }

    // Time signal major, sub-signal minor.
    void PerSubSignal(const char* name, Doc::SubSignalValues Doc::*member)
    {
        for (std::size_t t = 0; t < Doc::kTimeSignals; ++t)
            for (std::size_t s = 0; s < Doc::kSubSignals; ++s)
                list_.push_back({Indexed(Indexed(name, t), s),
                                 [member, t, s](Doc& doc) -> std::int32_t& { return (doc.*member)[t][s]; }, kRaw,
                                 true});
    }

    std::vector<Parameter> Take() { return std::move(list_); }

private:
    std::vector<Parameter> list_;
};

std::vector<Parameter> BuildList()
{
    ListBuilder b;
    b.Scalar("commAddress", &Doc::commAddress);
    b.Scalar("wiringSystem", &Doc::wiringSystem);
    b.Scalar("currentRange", &Doc::currentRange);
    b.Scalar("currentScaleLow", &Doc::currentScaleLow, kScaling);
    b.Scalar("currentScaleHigh", &Doc::currentScaleHigh, kScaling);
    b.Scalar("decimalPoint", &Doc::decimalPoint);
    b.Scalar("voltageRange", &Doc::voltageRange);
    b.Scalar("keyLock", &Doc::keyLock);
    b.Scalar("lightLoadLimiter", &Doc::lightLoadLimiter, Fixed(2));
    b.Triple("pfCorrectionAngle", &Doc::pfCorrectionAngle, Fixed(1));
    b.Triple("doMode", &Doc::doMode);
    b.Triple("doSetValue", &Doc::doSetValue, {Kind::AlarmLimits, 0, 0});
    b.Triple("doLatching", &Doc::doLatching);
    b.Triple("doDelay", &Doc::doDelay, Fixed(1));
    b.Triple("doOutputType", &Doc::doOutputType);
    b.Triple("doPulseKind", &Doc::doPulseKind);
    b.Triple("diMode", &Doc::diMode);
    b.Scalar("loggingEnd", &Doc::loggingEnd);
    b.Scalar("logKind", &Doc::logKind);
    b.Scalar("logTrigger", &Doc::logTrigger);
    b.Scalar("logStartYear", &Doc::logStartYear);
    b.Scalar("logEndYear", &Doc::logEndYear);
    b.Scalar("logStartDate", &Doc::logStartDate);
    b.Scalar("logEndDate", &Doc::logEndDate);
    b.Scalar("logStartTime", &Doc::logStartTime);
    b.Scalar("logEndTime", &Doc::logEndTime);
    b.Scalar("logInterval", &Doc::logInterval);
    b.Scalar("logCapacityWarning", &Doc::logCapacityWarning);
    b.Triple("tsEnable", &Doc::tsEnable);
    b.PerSubSignal("tsStartWeekday", &Doc::tsStartWeekday);
    b.PerSubSignal("tsStartTime", &Doc::tsStartTime);
    b.PerSubSignal("tsEndWeekday", &Doc::tsEndWeekday);
    b.PerSubSignal("tsEndTime", &Doc::tsEndTime);
    b.Scalar("co2Coefficient", &Doc::co2Coefficient, Fixed(3));
    // Not stored: a file leaves it unknown until a Read from the meter or the user's choice.
    b.Scalar("movingAverage", &Doc::movingAverage, kRaw, false);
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

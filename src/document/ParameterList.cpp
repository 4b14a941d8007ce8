/*
 * Builds the one table that describes the document's parameters: how to reach each value, what it
 * may be and how it is shown. Small helpers turn a limit or an option list into a shape, and a
 * builder joins shapes with document members into entries. Entries hold accessors and rules
 * instead of values, so one table serves every document and limits are worked out from the
 * document passed in. The order in which entries are added is the order of the settings file.
 */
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
// DecimalsIn hands the 99 on as it stands; replacing it by the document's decimalPoint is left to
// whoever formats the value.
constexpr DisplayDecimals kScaling = Fixed(99);

// The DO modes 1..6 are alarms with a set value: on voltage (1, 2), current (3, 4) and power.
constexpr std::int32_t kFirstAlarmMode = 1;
// SetValue and UnitIn both rely on these bounds, so a change in the mode numbers must be made
// here.
constexpr std::int32_t kLastVoltageAlarm = 2;
constexpr std::int32_t kLastCurrentAlarm = 4;
constexpr std::int32_t kLastAlarmMode = 6;

std::string Indexed(const std::string& name, std::size_t index) { return name + "[" + std::to_string(index) + "]"; }

// The allowed values are copied into the rule, which ignores the document and the index; use it
// only for limits that depend on no other parameter.
Rule Always(const AllowedValues& allowed)
{
    return [allowed](const Doc&, std::size_t) { return allowed; };
}

Rule Range(std::int32_t low, std::int32_t high) { return Always(AllowedValues::Range(low, high)); }

// How an entry is checked and shown.
struct Shape {
    Rule rule;
    DisplayDecimals decimals = kRaw;
    OptionList options = {};
    Packing packing = Packing::None;
    const char* unit = "";
    OptionList namedValues = {};
};

// The option list stays empty, which marks the value as typed and not chosen.
Shape Typed(Rule rule, DisplayDecimals decimals = kRaw, const char* unit = "")
{
    return {std::move(rule), decimals, {}, Packing::None, unit};
}

// The same list feeds the rule and the view, so what the user can pick and what the check accepts
// cannot drift apart.
Shape Choice(OptionList options) { return {Always(AllowedValues::OneOf(options)), kRaw, options}; }

Shape Packed(Rule rule, Packing packing) { return {std::move(rule), kRaw, {}, packing}; }

// Typed, or "off" picked from its list for 0.
Shape Delay()
{
    // The range starts at 0 so that the value behind "off" passes the check. Only `namedValues` is
    // filled, so the entry still counts as typed.
    Shape delay = Typed(Range(0, limits::kMaxDelay), Fixed(1), "s");
    delay.namedValues = options::kDelays;
    return delay;
}

// The check also runs on documents whose low scale is itself out of range, where a 32-bit sum
// could overflow. Adding 1 to 2147483647 gives 2147483647 here.
std::int32_t SaturatingAdd(std::int32_t value, std::int32_t addend)
{
    const std::int64_t sum = std::int64_t{value} + addend;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The lower limit moves with currentScaleLow: raising the low end can put an unchanged high end
// out of range.
AllowedValues ScaleHigh(const Doc& doc, std::size_t)
{
    return AllowedValues::Range(SaturatingAdd(doc.currentScaleLow, limits::kMinScaleSpan), limits::kScaleHighMax);
}

// An alarm's set value lies within its mode's limits; other modes do not use it.
AllowedValues SetValue(const Doc& doc, std::size_t output)
{
    // The full 32-bit mode is tested before it is narrowed for GetAlarmLimits. Otherwise 65537
    // would become 1 and pass for a voltage alarm.
    const std::int32_t mode = doc.doMode.at(output);
    if (mode < kFirstAlarmMode || mode > kLastAlarmMode)
        return AllowedValues::Any();
    const AlarmLimits alarm = doc.GetAlarmLimits(static_cast<std::int16_t>(mode));
    return AllowedValues::Range(alarm.low, alarm.high);
}

AllowedValues Capacity(const Doc& doc, std::size_t)
{
    // The upper limit depends on the log kind, so changing logKind can make a capacity that was
    // accepted before unacceptable.
    return AllowedValues::Range(limits::kMinCapacity,
                                doc.logKind == options::kLog4 ? limits::kLog4Capacity : limits::kOtherCapacity);
}

// Only a value read from a meter or chosen by the user is sent.
AllowedValues MovingAverage(const Doc& doc, std::size_t)
{
    // While the value is unknown anything is allowed, so OutOfRange does not report a number that
    // nobody set.
    return doc.movingAverageSource == ValueSource::NotKnown ? AllowedValues::Any()
                                                              : AllowedValues::OneOf(options::kMovingAverages);
}

// Takes the year's member, not its value: the year is looked up at each check, so the allowed
// dates follow later changes to it.
Rule DateIn(std::int32_t Doc::*year)
{
    return [year](const Doc& doc, std::size_t) { return AllowedValues::DateIn(doc.*year); };
}

// Turns document members into list entries, in the order of the calls. Member pointers are
// captured by value, so an entry is tied to no particular document.
class ListBuilder {
public:
    void Scalar(const char* name, std::int32_t Doc::*member, const Shape& shape, bool inFile = true)
    {
        // A scalar has no index, so its rule gets 0. Rules that use the index, such as SetValue,
        // belong in Triple.
        Add(name, [member](Doc& doc) -> std::int32_t& { return doc.*member; }, shape, shape.decimals, inFile,
            [rule = shape.rule](const Doc& doc) { return rule(doc, 0); });
    }

    void Triple(const char* name, std::array<std::int32_t, Doc::kOutputs> Doc::*member, const Shape& shape)
    {
        for (std::size_t k = 0; k < Doc::kOutputs; ++k) {
            // Each entry needs its own copy, because the output number stored in it tells
            // DecimalsIn and UnitIn whose DO mode to look up.
            DisplayDecimals forOutput = shape.decimals;
            forOutput.output = static_cast<int>(k);
            Add(Indexed(name, k), [member, k](Doc& doc) -> std::int32_t& { return (doc.*member)[k]; }, shape,
                forOutput, true, [rule = shape.rule, k](const Doc& doc) { return rule(doc, k); });
        }
    }

    // Time signal major, sub-signal minor.
    void PerSubSignal(const char* name, Doc::SubSignalValues Doc::*member, const Shape& shape)
    {
        // The order is [0][0], [0][1] and so on, before [1][0], and the names carry both indexes.
        // The rule is given the time signal only, and the shape's decimals are not used.
        for (std::size_t t = 0; t < Doc::kTimeSignals; ++t)
            for (std::size_t s = 0; s < Doc::kSubSignals; ++s)
                Add(Indexed(Indexed(name, t), s),
                    [member, t, s](Doc& doc) -> std::int32_t& { return (doc.*member)[t][s]; }, shape, kRaw, true,
                    [rule = shape.rule, t](const Doc& doc) { return rule(doc, t); });
    }

    // Moves the list out, so it must be the builder's last call.
    std::vector<Parameter> Take() { return std::move(list_); }

private:
    void Add(std::string name, std::function<std::int32_t&(Doc&)> value, const Shape& shape,
             DisplayDecimals decimals, bool inFile, std::function<AllowedValues(const Doc&)> allowed)
    {
        // The values are matched to Parameter's members by position, so a member added or moved
        // there must be added or moved here too.
        list_.push_back({std::move(name), std::move(value), decimals, inFile, std::move(allowed), shape.options,
                         shape.namedValues, shape.packing, shape.unit});
    }

    std::vector<Parameter> list_;
};

// Moving, inserting or removing an entry that is stored changes the layout the file code walks,
// not just the display.
std::vector<Parameter> BuildList()
{
    namespace o = options;
    const Rule angle = Range(-limits::kAngleLimit, limits::kAngleLimit);
    const Rule weekday = Always(AllowedValues::OneOf(o::kWeekdays));
    const Rule clockTime = Always(AllowedValues::ClockTime());
    ListBuilder b;
    b.Scalar("commAddress", &Doc::commAddress, Typed(Range(limits::kMinAddress, limits::kMaxAddress)));
    b.Scalar("wiringSystem", &Doc::wiringSystem, Choice(o::kWiringSystems));
    b.Scalar("currentRange", &Doc::currentRange, Choice(o::kCurrentRanges));
    b.Scalar("currentScaleLow", &Doc::currentScaleLow, Typed(Range(0, limits::kScaleLowMax), kScaling, "A"));
    b.Scalar("currentScaleHigh", &Doc::currentScaleHigh, Typed(ScaleHigh, kScaling, "A"));
    b.Scalar("decimalPoint", &Doc::decimalPoint, Choice(o::kDecimalPoints));
    b.Scalar("voltageRange", &Doc::voltageRange, Choice(o::kVoltageRanges));
    b.Scalar("keyLock", &Doc::keyLock, Choice(o::kKeyLocks));
    b.Scalar("lightLoadLimiter", &Doc::lightLoadLimiter,
             Typed(Range(limits::kLimiterMin, limits::kLimiterMax), Fixed(2)));
    b.Triple("pfCorrectionAngle", &Doc::pfCorrectionAngle, Typed(angle, Fixed(1), "°"));
    b.Triple("doMode", &Doc::doMode, Choice(o::kDoModes));
    // For this entry the range, the decimals and the unit all follow the DO mode of the same
    // output, so a mode change can alter all three while the raw value stays.
    b.Triple("doSetValue", &Doc::doSetValue, Typed(SetValue, {Kind::AlarmLimits, 0, 0}));
    b.Triple("doLatching", &Doc::doLatching, Choice(o::kLatchings));
    b.Triple("doDelay", &Doc::doDelay, Delay());
    b.Triple("doOutputType", &Doc::doOutputType, Choice(o::kOutputTypes));
    b.Triple("doPulseKind", &Doc::doPulseKind, Choice(o::kPulseKinds));
    b.Triple("diMode", &Doc::diMode, Choice(o::kDiModes));
    b.Scalar("loggingEnd", &Doc::loggingEnd, Choice(o::kLoggingEnds));
    b.Scalar("logKind", &Doc::logKind, Choice(o::kLogKinds));
    b.Scalar("logTrigger", &Doc::logTrigger, Choice(o::kLogTriggers));
    b.Scalar("logStartYear", &Doc::logStartYear, Typed(Range(limits::kMinYear, limits::kMaxYear)));
    b.Scalar("logEndYear", &Doc::logEndYear, Typed(Range(limits::kMinYear, limits::kMaxYear)));
    // Dates are checked against their own year entry, so start and end may lie in different years.
    // 5 March is stored as 3 x 256 + 5 = 773.
    b.Scalar("logStartDate", &Doc::logStartDate, Packed(DateIn(&Doc::logStartYear), Packing::MonthDay));
    b.Scalar("logEndDate", &Doc::logEndDate, Packed(DateIn(&Doc::logEndYear), Packing::MonthDay));
    b.Scalar("logStartTime", &Doc::logStartTime, Packed(clockTime, Packing::HourMinute));
    b.Scalar("logEndTime", &Doc::logEndTime, Packed(clockTime, Packing::HourMinute));
    b.Scalar("logInterval", &Doc::logInterval, Choice(o::kLogIntervals));
    b.Scalar("logCapacityWarning", &Doc::logCapacityWarning, Typed(Capacity));
    b.Triple("tsEnable", &Doc::tsEnable, Choice(o::kTimeSignalSwitches));
    b.PerSubSignal("tsStartWeekday", &Doc::tsStartWeekday, {weekday, kRaw, o::kWeekdays});
    b.PerSubSignal("tsStartTime", &Doc::tsStartTime, Packed(clockTime, Packing::HourMinute));
    b.PerSubSignal("tsEndWeekday", &Doc::tsEndWeekday, {weekday, kRaw, o::kWeekdays});
    b.PerSubSignal("tsEndTime", &Doc::tsEndTime, Packed(clockTime, Packing::HourMinute));
    b.Scalar("co2Coefficient", &Doc::co2Coefficient,
             Typed(Range(0, limits::kCoefficientMax), Fixed(3), "kg/kWh"));
    // Not stored: a file leaves it unknown until a Read from the meter or the user's choice.
    b.Scalar("movingAverage", &Doc::movingAverage, {MovingAverage, kRaw, o::kMovingAverages}, false);
    return b.Take();
}

}  // namespace

std::optional<std::int16_t> Parameter::DecimalsIn(const Cglt30_loaderDoc& doc) const
{
    // Alarm decimals are looked up afresh from the output's present mode, so a result should not
    // be kept across a mode change. `at` throws if the output number is outside the array.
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

std::string Parameter::UnitIn(const Cglt30_loaderDoc& doc) const
{
    if (decimals.kind != Kind::AlarmLimits)
        return unit;
    // Modes 1 and 2 give V, 3 and 4 give A. The power alarms 5 and 6, like modes without a set
    // value, give an empty unit.
    const std::int32_t mode = doc.doMode.at(static_cast<std::size_t>(decimals.output));
    if (mode >= kFirstAlarmMode && mode <= kLastVoltageAlarm)
        return "V";
    if (mode > kLastVoltageAlarm && mode <= kLastCurrentAlarm)
        return "A";
    return {};
}

bool Parameter::KnownIn(const Cglt30_loaderDoc& doc) const
{
    // Works because movingAverage is the only entry outside the settings file; a second such entry
    // would need a source of its own tested here.
    return inSettingsFile || doc.movingAverageSource != ValueSource::NotKnown;
}

const std::vector<Parameter>& ParameterList::All()
{
    // Built on the first call and kept until the program ends, so references to entries stay
    // valid. The language makes this first call thread-safe.
    static const std::vector<Parameter> list = BuildList();
    return list;
}

// The document is not const only because the accessors return a writable reference; nothing is
// changed. An empty result means that every value passed.
std::vector<FieldOutOfRange> ParameterList::OutOfRange(Cglt30_loaderDoc& doc)
{
    std::vector<FieldOutOfRange> fields;
    for (const Parameter& parameter : All()) {
        const std::int32_t value = parameter.value(doc);
        // The rule sees the document as it is now, including other values that are wrong, so one
        // bad entry can also bring up those that depend on it.
        const AllowedValues allowed = parameter.allowed(doc);
        if (!allowed.allows(value))
            fields.push_back({parameter.name, value, allowed.text});
    }
    return fields;
}

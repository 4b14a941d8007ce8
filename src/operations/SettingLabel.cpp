#include "operations/SettingLabel.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "resources/StringTable.h"

namespace {

// How a box's or tab's text is numbered by one of the key's indexes (counted from 0).
enum class Numbering {
    None,
    Plain,      // "DO %1": 1 for index 0
    TwoDigits,  // "TS%1": 01 for index 0
    Letter,     // a sub-signal's tab: A for index 0, the letter alone
};

// One text of a caption, outermost first: a box, a tab, the caption beside the field.
struct Part {
    int text = 0;  // unused for a letter
    Numbering numbering = Numbering::None;
    std::size_t index = 0;  // which of the key's indexes numbers it
};

struct Label {
    std::string_view key;  // a whole key, or its name when every index shares the caption
    std::vector<Part> parts;
};

using namespace strings;

Part Output() { return {OutputGroup, Numbering::Plain, 0}; }
Part TimeSignal() { return {TimeSignalTab, Numbering::TwoDigits, 0}; }
Part SubSignal() { return {0, Numbering::Letter, 1}; }

const std::vector<Label>& Labels()
{
    static const std::vector<Label> labels{
        {"commAddress", {{CommAddressLabel}}},
        {"wiringSystem", {{WiringGroup}}},
        {"currentRange", {{CurrentRangeLabel}}},
        {"currentScaleLow", {{ScaleLowLabel}}},
        {"currentScaleHigh", {{ScaleHighLabel}}},
        {"decimalPoint", {{DecimalPointLabel}}},
        {"voltageRange", {{VoltageRangeLabel}}},
        {"keyLock", {{KeyLockLabel}}},
        {"movingAverage", {{MovingAverageLabel}}},
        {"lightLoadLimiter", {{LimiterLabel}}},
        {"pfCorrectionAngle[0]", {{AngleRLabel}}},
        {"pfCorrectionAngle[1]", {{AngleSLabel}}},
        {"pfCorrectionAngle[2]", {{AngleTLabel}}},
        {"doMode", {Output(), {OutputModeLabel}}},
        {"doSetValue", {Output(), {SetValueLabel}}},
        {"doLatching", {Output(), {LatchingLabel}}},
        {"doDelay", {Output(), {DelayLabel}}},
        {"doOutputType", {Output(), {OutputTypeLabel}}},
        {"doPulseKind", {Output(), {PulseKindLabel}}},
        {"diMode", {{InputModeLabel, Numbering::Plain, 0}}},
        {"loggingEnd", {{LoggingEndLabel}}},
        {"logKind", {{LogKindLabel}}},
        {"logTrigger", {{LogTriggerLabel}}},
        {"logInterval", {{LogIntervalLabel}}},
        {"logCapacityWarning", {{LogCapacityLabel}}},
        // The date's month and day show their units beside the values.
        {"logStartYear", {{LogStartLabel}, {YearUnit}}},
        {"logStartDate", {{LogStartLabel}}},
        {"logStartTime", {{LogStartLabel}, {LogTimeLabel}}},
        {"logEndYear", {{LogEndLabel}, {YearUnit}}},
        {"logEndDate", {{LogEndLabel}}},
        {"logEndTime", {{LogEndLabel}, {LogTimeLabel}}},
        {"tsEnable", {{TimeSignalCaption, Numbering::Plain, 0}}},
        {"tsStartWeekday", {TimeSignal(), SubSignal(), {WindowStartGroup}, {WeekdayLabel}}},
        {"tsStartTime", {TimeSignal(), SubSignal(), {WindowStartGroup}, {WindowTimeLabel}}},
        {"tsEndWeekday", {TimeSignal(), SubSignal(), {WindowEndGroup}, {WeekdayLabel}}},
        {"tsEndTime", {TimeSignal(), SubSignal(), {WindowEndGroup}, {WindowTimeLabel}}},
        {"co2Coefficient", {{MonitorViewCoefficient}}},
    };
    return labels;
}

// A key's name and its indexes: "tsStartTime[2][15]" holds 2 and 15.
struct Key {
    std::string_view name;
    std::vector<std::size_t> indexes;
};

Key Parsed(std::string_view key)
{
    Key parsed{key.substr(0, key.find('[')), {}};
    for (std::size_t open = key.find('['); open != std::string_view::npos; open = key.find('[', open + 1)) {
        std::size_t index = 0;
        std::from_chars(key.data() + open + 1, key.data() + key.size(), index);
        parsed.indexes.push_back(index);
    }
    return parsed;
}

// Blanks that align a caption in its view are no part of it.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Filled(std::string text, std::string_view placeholder, const std::string& value)
{
    if (const std::size_t at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

std::string Number(Numbering numbering, std::size_t index)
{
    char text[16];
    std::snprintf(text, sizeof text, numbering == Numbering::TwoDigits ? "%02zu" : "%zu", index + 1);
    return text;
}

std::string PartText(const Part& part, const std::vector<std::size_t>& indexes)
{
    const std::size_t index = part.index < indexes.size() ? indexes[part.index] : 0;
    switch (part.numbering) {
    case Numbering::None: return Trimmed(LoadString(part.text));
    case Numbering::Letter: return std::string(1, static_cast<char>('A' + index));
    case Numbering::Plain:
    case Numbering::TwoDigits: break;
    }
    return Trimmed(Filled(LoadString(part.text), "%1", Number(part.numbering, index)));
}

const Label* Find(std::string_view key)
{
    const std::string_view name = Parsed(key).name;
    const Label* byName = nullptr;
    for (const Label& label : Labels()) {
        if (label.key == key)
            return &label;
        if (label.key == name)
            byName = &label;
    }
    return byName;
}

}  // namespace

std::string SettingLabel(std::string_view key)
{
    const Label* label = Find(key);
    if (!label)
        return {};
    const std::vector<std::size_t> indexes = Parsed(key).indexes;
    std::string text;
    for (const Part& part : label->parts)
        text = text.empty() ? PartText(part, indexes)
                            : Filled(Filled(LoadString(CaptionInFrame), "%1", text), "%2", PartText(part, indexes));
    return text;
}

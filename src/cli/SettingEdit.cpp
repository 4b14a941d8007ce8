/*
 * Changes settings of a document from KEY=VALUE text and reports values that are not allowed.
 * Apply turns the text into a raw number, writes it to the document at once and lets dependent
 * settings follow, so an assignment is read against the results of the ones before it. Check comes
 * after the last Apply, because the range of one setting may depend on another. The constructor
 * notes what was out of range at the start, so that Check can leave those out.
 */
#include "cli/SettingEdit.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <regex>

#include "cli/CommandLine.h"
#include "cli/ShowCommand.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/ParameterList.h"

namespace cli {

namespace {

constexpr std::int32_t kNoFunction = 0;
// Only this current range has a scaling of its own; the view keeps the scaling
// and the decimal point of the others as the range sets them.
constexpr std::int32_t kOwnScalingRange = 0;

bool FollowsTheRange(const std::string& name)
{
    return name == "currentScaleLow" || name == "currentScaleHigh" || name == "decimalPoint";
}

// An option's text as it may be typed: blanks left out, any case.
std::string Folded(const std::string& text)
{
    std::string folded;
    for (const char c : text)
        if (c != ' ')
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

std::optional<std::int32_t> OptionValue(OptionList options, const std::string& text)
{
    const auto number = ParseNumber(text, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
    // The first option in the list that fits wins, by its text or by its number.
    for (const SettingOption& option : options)
        if (Folded(option.text) == Folded(text) || (number && *number == option.value))
            return option.value;
    return std::nullopt;
}

// "A-B" or "A:B" as A x 256 + B, each of one or two digits.
std::optional<std::int32_t> PackedValue(const std::string& text, char separator)
{
    // The whole text must fit, so "1-2-3" gives nothing. "12-31" becomes 12 * 256 + 31 = 3103.
    // Only the form is tested here: "99-99" passes as 25443 and is left to Check to judge.
    const std::regex form(std::string(R"((\d{1,2}))") + separator + R"((\d{1,2}))");
    std::smatch parts;
    if (!std::regex_match(text, parts, form))
        return std::nullopt;
    return std::stoi(parts[1].str()) * 256 + std::stoi(parts[2].str());
}

// Options come first, then the packed forms, then numbers with decimals; what is left is read as a
// plain raw integer. An empty result means the text has the wrong form, and Apply turns it into a
// refusal.
std::optional<std::int32_t> TypedValue(Cglt30_loaderDoc& doc, const Parameter& parameter, const std::string& text)
{
    if (!parameter.options.empty())
        return OptionValue(parameter.options, text);
    switch (parameter.packing) {
    case Packing::MonthDay: return PackedValue(text, '-');
    case Packing::HourMinute: return PackedValue(text, ':');
    case Packing::None: break;
    }
    if (const std::optional<std::int16_t> decimals = parameter.DecimalsIn(doc))
        return doc.TypedRaw(text, *decimals);
    const auto number = ParseNumber(text, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
    return number ? std::optional<std::int32_t>(static_cast<std::int32_t>(*number)) : std::nullopt;
}

// The output, input or time signal of "name[k]" or "name[k][s]".
std::size_t IndexIn(const std::string& name)
{
    // stoul stops at the closing bracket, so "doMode[2][1]" gives 2. The name must hold a bracket:
    // without one, npos + 1 wraps to 0 and stoul throws on the leading letter.
    return static_cast<std::size_t>(std::stoul(name.substr(name.find('[') + 1)));
}

bool Named(const std::string& name, const char* base)
{
    // The bracket is part of the prefix, so a longer name that merely starts with base does not
    // match.
    return name == base || name.rfind(std::string(base) + "[", 0) == 0;
}

// What the window does when the setting changes.
void FollowChange(Cglt30_loaderDoc& doc, const std::string& name)
{
    // Runs after the new value is in the document, since the scale and log steps below read it
    // from there.
    if (name == "currentRange") {
        doc.OnCurrentRangeChanged();
    } else if (name == "currentScaleLow" || name == "currentScaleHigh") {
        // Leaving the low value raises a high value that is too close to it.
        if (name == "currentScaleLow" && doc.currentScaleHigh < doc.currentScaleLow + limits::kMinScaleSpan)
            doc.currentScaleHigh = doc.currentScaleLow + limits::kMinScaleSpan;
        doc.RefreshAlarmSetValues();
    } else if (name == "logKind") {
        doc.logCapacityWarning = doc.logKind == options::kLog4 ? limits::kLog4Capacity : limits::kOtherCapacity;
    } else if (Named(name, "doMode")) {
        doc.ResetAlarmOutput(static_cast<int>(IndexIn(name)));
    }
}

// The view offers each input function to one input only.
bool HeldByAnotherInput(const Cglt30_loaderDoc& doc, std::size_t input, std::int32_t function)
{
    // kNoFunction may be shared by several inputs. The input's own entry is skipped, so typing the
    // function it already has is accepted.
    for (std::size_t other = 0; other < doc.diMode.size(); ++other)
        if (other != input && function != kNoFunction && doc.diMode.at(other) == function)
            return true;
    return false;
}

const Parameter* Find(const std::string& name)
{
    // The address is kept in changes_ and compared later with the entries of All(), so All() must
    // give the same objects on each call.
    for (const Parameter& parameter : ParameterList::All())
        if (parameter.name == name)
            return &parameter;
    return nullptr;
}

std::string OptionNames(OptionList options)
{
    std::string names;
    for (const SettingOption& option : options)
        names += (names.empty() ? "" : ", ") + OptionName(option);
    return "one of " + names;
}

}  // namespace

std::string AllowedText(Cglt30_loaderDoc& doc, const Parameter& parameter)
{
    if (!parameter.options.empty())
        return OptionNames(parameter.options);
    const AllowedValues allowed = parameter.allowed(doc);
    // The packed forms are named by their raw encoding; here by the form they are typed in.
    const std::size_t ofTheDate = allowed.text.find(" of a date in ");
    switch (parameter.packing) {
    case Packing::MonthDay:
        return "MM-DD" + (ofTheDate == std::string::npos ? std::string() : allowed.text.substr(ofTheDate));
    case Packing::HourMinute: return "HH:MM, 00:00..23:59";
    case Packing::None: break;
    }
    const std::optional<std::int16_t> decimals = parameter.DecimalsIn(doc);
    if (!allowed.bounds || !decimals)
        return allowed.text;
    const std::string unit = parameter.UnitIn(doc);
    return doc.ValueText((*allowed.bounds)[0], *decimals) + ".." + doc.ValueText((*allowed.bounds)[1], *decimals) +
        (unit.empty() ? "" : " " + unit);
}

SettingEdit::SettingEdit(Cglt30_loaderDoc& doc) : doc_(doc)
{
    for (const FieldOutOfRange& field : ParameterList::OutOfRange(doc))
        outOfRangeBefore_.insert(field.name);
}

std::optional<EditRefusal> SettingEdit::Apply(const std::string& assignment, std::string& error)
{
    // Splits at the first equals sign, so a value may hold more of them: "deviceName=a=b" sets
    // a=b.
    const std::size_t equals = assignment.find('=');
    const std::string name = assignment.substr(0, equals);
    const std::string text = equals == std::string::npos ? std::string() : assignment.substr(equals + 1);
    if (equals == std::string::npos) {
        error = "\"" + assignment + "\" is no KEY=VALUE";
        return std::nullopt;
    }
    // The device name is handled apart from the parameter list: any text is taken, even an empty
    // one, and Check does not look at it.
    if (name == "deviceName") {
        doc_.deviceName = text;
        return std::nullopt;
    }
    const Parameter* parameter = Find(name);
    if (!parameter || !parameter->inSettingsFile) {
        error = parameter ? name + " is not kept in settings files" : "no setting is named " + name;
        return std::nullopt;
    }
    // Tested against the range the document has now, so an assignment that selects the 5A range
    // must come before the ones that set its scaling.
    if (FollowsTheRange(name) && doc_.currentRange != kOwnScalingRange)
        return EditRefusal{name, text, "a value of its own only with currentRange 5A; the other ranges set it"};
    const std::optional<std::int32_t> raw = TypedValue(doc_, *parameter, text);
    if (!raw)
        return EditRefusal{name, text, AllowedText(doc_, *parameter)};
    // Asked before the write, so a refusal leaves the document as it was. With raw value 3 at
    // diMode[0], giving diMode[1] the same function is refused until an earlier assignment has
    // changed diMode[0].
    if (Named(name, "diMode") && HeldByAnotherInput(doc_, IndexIn(name), *raw))
        return EditRefusal{name, text, "a function no other input has"};
    std::int32_t& value = parameter->value(doc_);
    const std::int32_t before = value;
    value = *raw;
    // Typing the value a setting already has triggers nothing; repeating a doMode, for instance,
    // does not reset its alarm output.
    if (value != before)
        FollowChange(doc_, name);
    // One entry per parameter, holding the text typed last, so that Check quotes that one.
    std::erase_if(changes_, [parameter](const Change& change) { return change.parameter == parameter; });
    changes_.push_back({parameter, text});
    return std::nullopt;
}

std::vector<EditRefusal> SettingEdit::Check()
{
    std::vector<EditRefusal> refusals;
    for (const Parameter& parameter : ParameterList::All()) {
        if (parameter.allowed(doc_).allows(parameter.value(doc_)))
            continue;
        const auto change = std::find_if(changes_.begin(), changes_.end(),
                                         [&parameter](const Change& c) { return c.parameter == &parameter; });
        // A value the file brought is its own affair; one that a change left outside is this edit's.
        if (change != changes_.end())
            refusals.push_back({parameter.name, change->text, AllowedText(doc_, parameter)});
        else if (!outOfRangeBefore_.contains(parameter.name))
            refusals.push_back({parameter.name, ShownValue(doc_, parameter), AllowedText(doc_, parameter)});
    }
    return refusals;
}

}  // namespace cli

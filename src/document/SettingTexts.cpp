/*
 * Turns a parameter's raw value into text. ShownValue puts the raw number first and adds what
 * DisplayText makes of it, which tries the option list, then the packing, then decimals and unit.
 */
#include "document/SettingTexts.h"

#include <cstdio>

#include "document/Cglt30_loaderDoc.h"

namespace {

constexpr const char* kNotKnown = "not known (settings files do not hold it)";

// The two numbers a packed value holds, high byte and low byte, each of two digits at least.
std::string TwoNumbers(std::int32_t raw, char separator)
{
    char text[32];
    // A raw 2591 is 10 x 256 + 31 and gives 10-31 as a date.
    std::snprintf(text, sizeof text, "%02d%c%02d", raw >> 8, separator, raw & 0xFF);
    return text;
}

// A value missing from the list still yields a text, so it stands out instead of passing for a
// plain integer.
std::optional<std::string> OptionText(OptionList options, std::int32_t raw)
{
    for (const SettingOption& option : options)
        if (option.value == raw)
            return OptionName(option);
    return "not in the list";
}

}  // namespace

std::optional<std::string> ScaledText(const Cglt30_loaderDoc& doc, const Parameter& parameter, std::int32_t raw)
{
    const std::optional<std::int16_t> decimals = parameter.DecimalsIn(doc);
    if (!decimals)
        return std::nullopt;
    return doc.ValueText(raw, *decimals);
}

std::string OptionName(const SettingOption& option)
{
    const std::string text = option.text;
    // An option needs at least one character that is not blank, or substr would throw. For "  5A"
    // the first is 2 and the last 3, which leaves "5A".
    const std::size_t first = text.find_first_not_of(' ');
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<std::string> DisplayText(Cglt30_loaderDoc& doc, const Parameter& parameter)
{
    const std::int32_t raw = parameter.value(doc);
    if (!parameter.options.empty())
        return OptionText(parameter.options, raw);
    switch (parameter.packing) {
    case Packing::MonthDay: return TwoNumbers(raw, '-');
    case Packing::HourMinute: return TwoNumbers(raw, ':');
    case Packing::None: break;
    }
    const auto scaled = ScaledText(doc, parameter, raw);
    if (!scaled)
        return std::nullopt;
    const std::string unit = parameter.UnitIn(doc);
    return unit.empty() ? *scaled : *scaled + " " + unit;
}

std::string ShownValue(Cglt30_loaderDoc& doc, const Parameter& parameter)
{
    // Tested first, so that a placeholder number is never shown as a setting.
    if (!parameter.KnownIn(doc))
        return kNotKnown;
    const auto shown = DisplayText(doc, parameter);
    return std::to_string(parameter.value(doc)) + (shown ? " (" + *shown + ")" : "");
}

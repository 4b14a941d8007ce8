/*
 * Turns a parameter's raw value into display text by trying the possible readings in a fixed
 * order, where the first that applies wins: not known, list item, named value, packed pair, scaled
 * number, plain number.
 */
#include "operations/FieldValueText.h"

#include <cstdio>

#include "document/ParameterList.h"
#include "document/SettingTexts.h"
#include "resources/StringTable.h"

namespace {

constexpr int kLowByteBits = 8;
constexpr std::int32_t kLowByte = 0xFF;

std::optional<std::string> ItemText(OptionList items, std::int32_t raw)
{
    for (const SettingOption& item : items)
        if (item.value == raw)
            return OptionName(item);
    return std::nullopt;
}

std::string TwoDigits(std::int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Two numbers share one raw value, the first above the low byte: 0x0C1E splits into 12 and 30,
// giving "12:30" as a time.
std::string PackedText(Packing packing, std::int32_t raw)
{
    const std::string high = TwoDigits(raw >> kLowByteBits);
    const std::string low = TwoDigits(raw & kLowByte);
    if (packing == Packing::HourMinute)
        return high + ":" + low;
    return high + strings::LoadString(strings::MonthUnit) + low + strings::LoadString(strings::DayUnit);
}

}  // namespace

std::optional<std::string> FieldValueText(Cglt30_loaderDoc& doc, const Parameter& parameter)
{
    if (!parameter.KnownIn(doc))
        return strings::LoadString(strings::MovingAverageNotKnown);
    const std::int32_t raw = parameter.value(doc);
    // A list parameter ends here even without a match, whereas an unmatched named value goes on to
    // be shown as a number.
    if (!parameter.options.empty())
        return ItemText(parameter.options, raw);
    if (const auto named = ItemText(parameter.namedValues, raw))
        return named;
    if (parameter.packing != Packing::None)
        return PackedText(parameter.packing, raw);
    return ScaledText(doc, parameter, raw).value_or(std::to_string(raw));
}

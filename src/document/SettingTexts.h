#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "document/ParameterList.h"

// A setting's value as the views show it, for every user that names settings
// outside the views: show, edit, diff and the line window.

// One parameter's value as show prints it: the raw value and, in brackets,
// what the window shows for it (see DisplayText).
std::string ShownValue(Cglt30_loaderDoc& doc, const Parameter& parameter);

// What the window shows for a value: the option's text for a list, a packed
// date as MM-DD or time as HH:MM, a number with its decimals and unit; nothing
// for a plain integer.
std::optional<std::string> DisplayText(Cglt30_loaderDoc& doc, const Parameter& parameter);

// A raw value with the parameter's decimals; nothing for a value without any.
std::optional<std::string> ScaledText(const Cglt30_loaderDoc& doc, const Parameter& parameter, std::int32_t raw);

// An option's text as the window shows it, without the blanks that align it in its list.
std::string OptionName(const SettingOption& option);

#pragma once
#include <optional>
#include <ostream>
#include <string>

#include "document/ParameterList.h"

// Prints every parameter a settings file holds, by name: its raw value and, where
// it has decimals, the number it stands for. With json, one JSON object.
// Returns 0, or 1 with the load error on err.
int RunShow(const std::string& lodPath, bool json, std::ostream& out, std::ostream& err);

// One parameter's value as show prints it: the raw value and, in brackets,
// what the window shows for it (see DisplayText).
std::string ShownValue(Cglt30_loaderDoc& doc, const Parameter& parameter);

// What the window shows for a value: the option's text for a list, a packed
// date as MM-DD or time as HH:MM, a number with its decimals and unit; nothing
// for a plain integer.
std::optional<std::string> DisplayText(Cglt30_loaderDoc& doc, const Parameter& parameter);

// An option's text as the window shows it, without the blanks that align it in its list.
std::string OptionName(const SettingOption& option);

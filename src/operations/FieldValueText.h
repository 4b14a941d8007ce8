#pragma once
#include <optional>
#include <string>

class Cglt30_loaderDoc;
struct Parameter;

// A parameter's value as its settings view shows it (UTF-8): a list's item
// without its aligning blanks, a typed value's named item (a DO delay's
// "off"), a number with its decimals and without a unit, a time as HH:MM, a
// date as month and day with their units, an unknown moving average as the
// view's own item. Nothing for a list value that the list does not hold: the
// view shows no item then.
std::optional<std::string> FieldValueText(Cglt30_loaderDoc& doc, const Parameter& parameter);

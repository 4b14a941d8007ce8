#pragma once
#include <ostream>
#include <string>

#include "document/ParameterList.h"
#include "document/SettingTexts.h"

// Prints every parameter a settings file holds, by name: its raw value and, where
// it has decimals, the number it stands for. With json, one JSON object.
// Returns 0, or 1 with the load error on err.
int RunShow(const std::string& lodPath, bool json, std::ostream& out, std::ostream& err);

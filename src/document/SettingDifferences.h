#pragma once
#include <string>
#include <vector>

class Cglt30_loaderDoc;
struct Parameter;

// One setting that two parameter sets hold differently, each value as show prints it.
struct SettingDifference {
    std::string name;
    std::string left;
    std::string right;
};

// The meter settings that `left` and `right` hold differently, in the order of
// the parameter list. The loader's own values (the address, the CO2
// coefficient) are no meter's and are left out; a value one side does not
// know (a file's moving average) neither agrees nor differs.
std::vector<const Parameter*> DifferingParameters(Cglt30_loaderDoc& left, Cglt30_loaderDoc& right);

// The same settings, each named by its key and its values as show prints them.
std::vector<SettingDifference> SettingDifferences(Cglt30_loaderDoc& left, Cglt30_loaderDoc& right);

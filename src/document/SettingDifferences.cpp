#include "document/SettingDifferences.h"

#include "document/ParameterList.h"
#include "document/SettingTexts.h"

namespace {

// The loader's own: a meter does not hold them, so a Read leaves them at their
// defaults and a Write does not send them.
bool IsMeterSetting(const Parameter& parameter)
{
    return parameter.name != "commAddress" && parameter.name != "co2Coefficient";
}

// A side that does not know a value (a file's moving average: a Write of the
// file leaves the meter's) neither agrees nor differs.
bool Differs(const Parameter& parameter, Cglt30_loaderDoc& left, Cglt30_loaderDoc& right)
{
    return parameter.KnownIn(left) && parameter.KnownIn(right) && parameter.value(left) != parameter.value(right);
}

}  // namespace

std::vector<const Parameter*> DifferingParameters(Cglt30_loaderDoc& left, Cglt30_loaderDoc& right)
{
    std::vector<const Parameter*> differing;
    for (const Parameter& parameter : ParameterList::All())
        if (IsMeterSetting(parameter) && Differs(parameter, left, right))
            differing.push_back(&parameter);
    return differing;
}

std::vector<SettingDifference> SettingDifferences(Cglt30_loaderDoc& left, Cglt30_loaderDoc& right)
{
    std::vector<SettingDifference> differences;
    for (const Parameter* parameter : DifferingParameters(left, right))
        differences.push_back({parameter->name, ShownValue(left, *parameter), ShownValue(right, *parameter)});
    return differences;
}

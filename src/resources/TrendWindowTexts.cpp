/*
 * Hands out one window's Japanese texts as a fixed table, reached through the function's address
 * in kGroups.
 */
#include "resources/StringTable.h"
#include "resources/TextGroups.h"

namespace strings {

// The trend window's title, quantities and captions.
std::span<const Entry> TrendWindowTexts()
{
    // Static, because the returned span owns nothing. Texts with %1 or %2 leave here with the
    // marks still in them.
    static const Entry texts[]{
        {TrendCaption, "トレンドグラフ"},
        {TrendTitle, "%1トレンドグラフ"},
        {TrendEnergy, "積算電力"},
        {TrendActivePower, "有効電力"},
        {TrendCurrent, "電流"},
        {TrendVoltage, "電圧"},
        {TrendPhaseR, "Ｒ相"},
        {TrendPhaseS, "Ｓ相"},
        {TrendPhaseT, "Ｔ相"},
        {TrendTime, "時　間"},
        {TrendShow, "表示"},
        {TrendMax, "MAX"},
        {TrendMin, "MIN"},
        {TrendEnergyKwh, "< 積算電力 ( kWh ) >"},
        {TrendEnergyMwh, "< 積算電力 ( MWh ) >"},
        {TrendAxisUnit, "[%1]"},
        {TrendUnitCaption, "< %1 ( %2 ) >"},
    };
    return texts;
}

}  // namespace strings

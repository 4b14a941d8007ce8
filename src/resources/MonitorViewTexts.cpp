#include "resources/StringTable.h"
#include "resources/TextGroups.h"

namespace strings {

// The monitor view's captions, boxes and button.
std::span<const Entry> MonitorViewTexts()
{
    static const Entry texts[]{
        {MonitorViewTitle, "モニタ画面"},
        {MonitorViewEnergy, "積算電力 ( kWh )"},
        {MonitorViewCoefficient, "排出量算定係数 ( Kg )"},
        {MonitorViewActivePower, "有効電力 ( kW )"},
        {MonitorViewReactivePower, "無効電力 ( kvar )"},
        {MonitorViewCo2, "二酸化炭素排出量 ( kg )"},
        {MonitorViewPhaseR, "R"},
        {MonitorViewPhaseS, "S"},
        {MonitorViewPhaseT, "T"},
        {MonitorViewValuesFrame, " "},  // blank, yet it keeps the room of a title
        {MonitorViewCurrent, "瞬時電流 ( A )"},
        {MonitorViewVoltage, "瞬時電圧 ( V )"},
        {MonitorViewPowerFactor, "力率"},
        {MonitorViewFrequency, "周波数 ( Hz )"},
        {MonitorViewGraph, "グラフ"},
    };
    return texts;
}

}  // namespace strings

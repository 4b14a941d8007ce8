#include "line/LineReading.h"

namespace {

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Nothing is shown before the first reading; the energy carries its unit, as
// meters of one line may count in kWh or MWh. An export keeps the number
// alone in its cell, so that a spreadsheet reads it as one; the unit has a
// cell of its own there.
QString LineReading::Text(Cell cell, bool forExport) const
{
    if (!polled)
        return {};
    switch (cell) {
    case Energy:
        return energyUnit.isEmpty() || forExport ? FromStd(texts.energy) : FromStd(texts.energy) + u' ' + energyUnit;
    case ActivePower: return FromStd(texts.activePower);
    case CurrentR:
    case CurrentS:
    case CurrentT: return FromStd(texts.current[static_cast<std::size_t>(cell - CurrentR)]);
    case VoltageR:
    case VoltageS:
    case VoltageT: return FromStd(texts.voltage[static_cast<std::size_t>(cell - VoltageR)]);
    case PowerFactor: return FromStd(texts.powerFactor);
    case Frequency: return FromStd(texts.frequency);
    case LastGood:
        if (!lastGood.isValid())
            return {};
        return forExport ? lastGood.toString(Qt::ISODate) : lastGood.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    case Failures: return QString::number(failures);
    case CellCount: break;
    }
    return {};
}

#pragma once
#include <QDateTime>
#include <QString>

#include "document/MonitorTexts.h"

// What monitoring from the line window knows of one meter.
struct LineReading {
    // The cells of a meter's row, in the table's order.
    enum Cell {
        Energy,
        ActivePower,
        CurrentR,
        CurrentS,
        CurrentT,
        VoltageR,
        VoltageS,
        VoltageT,
        PowerFactor,
        Frequency,
        LastGood,
        Failures,
        CellCount
    };

    bool polled = false;  // a reading has come since monitoring started
    MonitorTexts texts;   // of the last reading, as the monitor view shows them ("ERROR" for a failed one)
    QString energyUnit;   // kWh or MWh; empty for a failed reading
    QDateTime lastGood;   // when the last good reading came; invalid before the first
    int failures = 0;     // readings that failed since monitoring started

    // The text of a cell; `forExport` gives the time in ISO form and the energy without its unit.
    QString Text(Cell cell, bool forExport) const;
};

#pragma once
#include <QString>
#include <QStringList>

#include "serial/traffic/LineTraffic.h"

// The statistics of a line in the window's words: the traffic window's
// table and the status bar's tool tip say the same.
namespace traffic_statistics {

// "アドレス", "要求", "応答", ... one per column of Cells.
QStringList ColumnTitles();
// The row of one meter (address 0 is the broadcast address) or, without an address, of the line.
QStringList Cells(const ExchangeCounters& counters, int address = -1);
// The line's counters and then each meter's, one per text line.
QString ToolTip(const LineTraffic::Statistics& statistics);

}  // namespace traffic_statistics

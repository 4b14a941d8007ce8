/*
 * Turns exchange counters into the texts that the statistics table and the tool tip show. Titles
 * and cells are two lists matched by index, so a new column has to go into both at the same place.
 * The tool tip builds on these lists: it joins titles and cells into one summary for the line,
 * then one for each meter.
 */
#include "shell/TrafficStatisticsTexts.h"

#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"

namespace {

QString Milliseconds(std::chrono::microseconds time)
{
    // The division is done in double to keep the fraction: 6849 µs gives 6.849 and is shown as
    // 6.8.
    return QString::number(static_cast<double>(time.count()) / 1000.0, 'f', 1);
}

QString AddressText(int address)
{
    // A negative address, the default in Cells, stands for the line as a whole.
    if (address < 0)
        return messagebox::Text(strings::TrafficWholeLine);
    return address == 0 ? messagebox::Text(strings::TrafficBroadcast) : QString::number(address);
}

// "要求 290、応答 290、...、往復 6.8/7.1/9.4 ms"
QString Summary(const ExchangeCounters& counters)
{
    const QStringList titles = traffic_statistics::ColumnTitles();
    const QStringList cells = traffic_statistics::Cells(counters);
    QStringList parts;
    // Columns 1 to 7 are the plain counts; column 0, the address, is left to the caller, and 8 to
    // 10 go together below.
    for (int column = 1; column <= 7; ++column)
        parts << titles[column] + u' ' + cells[column];
    if (counters.replies > 0)
        parts << messagebox::Text(strings::TrafficRoundTrips).arg(cells[8], cells[9], cells[10]);
    return parts.join(messagebox::Text(strings::TrafficListSeparator));
}

}  // namespace

namespace traffic_statistics {

QStringList ColumnTitles()
{
    using namespace strings;
    QStringList titles;
    for (const int id : {TrafficAddressColumn, TrafficRequestsColumn, TrafficRepliesColumn, TrafficTimeoutsColumn,
                         TrafficDamagedColumn, TrafficExceptionsColumn, TrafficRetriesColumn, TrafficLateColumn,
                         TrafficLeastRoundTripColumn, TrafficMeanRoundTripColumn, TrafficMostRoundTripColumn})
        titles << messagebox::Text(id);
    return titles;
}

QStringList Cells(const ExchangeCounters& counters, int address)
{
    // Until a reply is counted, the three round-trip cells are empty but still present, so the
    // indexes stay those of the titles.
    const bool timed = counters.replies > 0;
    return {AddressText(address),
            QString::number(counters.requests),
            QString::number(counters.replies),
            QString::number(counters.timeouts),
            QString::number(counters.damaged),
            QString::number(counters.exceptions),
            QString::number(counters.retries),
            QString::number(counters.late),
            timed ? Milliseconds(counters.MinRoundTrip()) : QString(),
            timed ? Milliseconds(counters.MeanRoundTrip()) : QString(),
            timed ? Milliseconds(counters.MaxRoundTrip()) : QString()};
}

QString ToolTip(const LineTraffic::Statistics& statistics)
{
    QStringList lines{messagebox::Text(strings::TrafficStatisticsOfLine) + Summary(statistics.line)};
    for (const auto& [address, counters] : statistics.meters)
        lines << messagebox::Text(strings::TrafficStatisticsOfAddress) + AddressText(address) +
                messagebox::Text(strings::TrafficAddressSeparator) + Summary(counters);
    return lines.join(u'\n');
}

}  // namespace traffic_statistics

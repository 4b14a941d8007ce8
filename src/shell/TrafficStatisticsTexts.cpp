/*
 * Turns exchange counters into table rows and a tool tip. Cells formats one set of counters in the
 * column order of ColumnTitles; Summary joins those titles and cells into one sentence, and
 * ToolTip stacks such sentences, the line's first.
 */
#include "shell/TrafficStatisticsTexts.h"

namespace {

QString Milliseconds(std::chrono::microseconds time)
{
    // Dividing as a double keeps the fraction: 6840 µs becomes "6.8".
    return QString::number(static_cast<double>(time.count()) / 1000.0, 'f', 1);
}

QString AddressText(int address)
{
    // Negative stands for the whole line, the default address of Cells.
    if (address < 0)
        return QString::fromUtf8("ライン全体");
    return address == 0 ? QString::fromUtf8("0 (一斉)") : QString::number(address);
}

// "要求 290、応答 290、...、往復 6.8/7.1/9.4 ms"
QString Summary(const ExchangeCounters& counters)
{
    const QStringList titles = traffic_statistics::ColumnTitles();
    const QStringList cells = traffic_statistics::Cells(counters);
    QStringList parts;
    // Columns 1 to 7 are the plain counters; 0 is the address, which the caller writes itself, and
    // 8 to 10 are the round trips. These positions tie the loop to the order in ColumnTitles and
    // Cells, so a column added there must be followed here.
    for (int column = 1; column <= 7; ++column)
        parts << titles[column] + u' ' + cells[column];
    // Without a reply the three time cells are empty, and the part is left out rather than shown
    // as bare slashes.
    if (counters.replies > 0)
        parts << QString::fromUtf8("往復 %1/%2/%3 ms").arg(cells[8], cells[9], cells[10]);
    return parts.join(QString::fromUtf8("、"));
}

}  // namespace

namespace traffic_statistics {

QStringList ColumnTitles()
{
    return {QString::fromUtf8("アドレス"),       QString::fromUtf8("要求"),       QString::fromUtf8("応答"),
            QString::fromUtf8("タイムアウト"),   QString::fromUtf8("破損"),       QString::fromUtf8("例外"),
            QString::fromUtf8("再試行"),         QString::fromUtf8("遅延応答破棄"), QString::fromUtf8("往復 最小 ms"),
            QString::fromUtf8("往復 平均 ms"), QString::fromUtf8("往復 最大 ms")};
}

QStringList Cells(const ExchangeCounters& counters, int address)
{
    // Times exist only once something has been answered; until then their cells stay blank instead
    // of showing a zero that looks measured.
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
    QStringList lines{QString::fromUtf8("通信統計 (ライン全体): ") + Summary(statistics.line)};
    for (const auto& [address, counters] : statistics.meters)
        lines << QString::fromUtf8("アドレス ") + AddressText(address) + QString::fromUtf8(": ") + Summary(counters);
    return lines.join(u'\n');
}

}  // namespace traffic_statistics

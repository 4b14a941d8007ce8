#include "views/TrendTimeAxis.h"

#include <QPainter>

#include "monitor/TrendGraph.h"

namespace {

constexpr int kMarkLength = 4;
constexpr int kMinimumGap = 12;  // between neighbouring labels
const QString kWidestText = QStringLiteral("00:00:00");

}  // namespace

TrendTimeAxis::TrendTimeAxis(const QWidget& plot, const TrendGraph& graph, QWidget* parent)
    : QWidget(parent), m_plot(plot), m_graph(&graph)
{}

void TrendTimeAxis::SetGraph(const TrendGraph& graph)
{
    m_graph = &graph;
    update();
}

// Points before the first sample of a buffer not yet full carry its label too;
// the labels share the part of the axis that holds samples. The count stops
// one short of the points, when every point holds one (or, once, the first
// sample's label twice).
std::vector<TimeTick> TrendTimeAxis::Ticks() const
{
    const std::vector<std::string>& labels = m_graph->Labels();
    const std::size_t lastIndex = std::max<std::size_t>(1, labels.size() - 1);
    const std::size_t count = m_graph->SampleCount();
    const std::size_t firstSample = count >= lastIndex ? 0 : labels.size() - count;
    const double filled =
        static_cast<double>(lastIndex - std::min(firstSample, lastIndex)) / static_cast<double>(lastIndex);
    const int room = fontMetrics().horizontalAdvance(kWidestText) + kMinimumGap;
    const auto fitting = static_cast<std::size_t>(filled * m_plot.width() / room);
    return TimeTicksFor(labels, firstSample, std::max<std::size_t>(1, fitting));
}

QStringList TrendTimeAxis::Texts() const
{
    QStringList texts;
    for (const Placed& placed : Layout())
        texts.append(placed.text);
    return texts;
}

QSize TrendTimeAxis::sizeHint() const { return {m_plot.width(), kMarkLength + fontMetrics().height()}; }

// Each label centred under its point, kept inside the axis; one that would
// come too close to the label before it is left out.
std::vector<TrendTimeAxis::Placed> TrendTimeAxis::Layout() const
{
    const std::size_t lastIndex = std::max<std::size_t>(1, m_graph->Labels().size() - 1);
    const int plotLeft = mapFrom(window(), m_plot.mapTo(window(), QPoint(0, 0))).x();
    std::vector<Placed> placed;
    for (const TimeTick& tick : Ticks()) {
        const QString text = QString::fromStdString(tick.text);
        const int x = plotLeft +
            static_cast<int>(static_cast<double>(tick.point) * m_plot.width() / static_cast<double>(lastIndex));
        const int textWidth = fontMetrics().horizontalAdvance(text);
        QRect box(x - textWidth / 2, kMarkLength, textWidth, fontMetrics().height());
        if (box.left() < 0)
            box.moveLeft(0);
        if (box.right() > width() - 1)
            box.moveRight(width() - 1);
        if (!placed.empty() && box.left() < placed.back().box.right() + kMinimumGap)
            continue;
        placed.push_back({x, box, text});
    }
    return placed;
}

void TrendTimeAxis::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const Placed& placed : Layout()) {
        painter.drawLine(placed.x, 0, placed.x, kMarkLength - 1);
        painter.drawText(placed.box, Qt::AlignCenter, placed.text);
    }
}

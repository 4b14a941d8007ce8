#include "views/TrendTimeAxis.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <optional>

#include "monitor/TrendGraph.h"
#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"

namespace {

constexpr int kMarkLength = 4;
constexpr int kMinimumGap = 12;  // between neighbouring labels
constexpr int kRowGap = 6;       // between the round times and the oldest and newest time
const QString kWidestText = QStringLiteral("00:00:00");

QLabel* NewTime(const char* name, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("00:00:00"), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A box of `size` centred between `left` and `right`, at `top`.
QRect CentredBetween(int left, int right, int top, QSize size)
{
    return {QPoint(left + (right - left - size.width()) / 2, top), size};
}

}  // namespace

TrendTimeAxis::TrendTimeAxis(const QWidget& plot, const TrendGraph& graph, QWidget* parent)
    : QWidget(parent), m_plot(plot), m_graph(&graph), m_oldest(NewTime("startTime", this)),
      m_caption(new QLabel(messagebox::Text(strings::TrendTime), this)), m_newest(NewTime("endTime", this))
{
    m_caption->setObjectName(QStringLiteral("timeCaption"));
}

void TrendTimeAxis::SetGraph(const TrendGraph& graph)
{
    m_graph = &graph;
    Refresh();
}

void TrendTimeAxis::Refresh()
{
    PlaceTimes();
    update();
}

void TrendTimeAxis::ShowTimes(const QString& oldest, const QString& newest)
{
    m_oldest->setText(oldest);
    m_newest->setText(newest);
    Refresh();
}

std::vector<TimeTick> TrendTimeAxis::Ticks() const
{
    const int room = fontMetrics().horizontalAdvance(kWidestText) + kMinimumGap;
    return TrendTimeTicks(*m_graph, static_cast<double>(m_plot.width()) / room);
}

QStringList TrendTimeAxis::Texts() const
{
    QStringList texts;
    for (const Placed& placed : Layout())
        texts.append(placed.text);
    return texts;
}

QSize TrendTimeAxis::sizeHint() const
{
    return {m_plot.width(), TicksHeight() + kRowGap + m_oldest->sizeHint().height()};
}

// Each label centred under its point, kept inside the axis; one that would
// come too close to the label before it is left out.
std::vector<TrendTimeAxis::Placed> TrendTimeAxis::Layout() const
{
    std::vector<Placed> placed;
    for (const TimeTick& tick : Ticks()) {
        const QString text = QString::fromStdString(tick.text);
        const int x = PointX(tick.point);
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

int TrendTimeAxis::TicksHeight() const { return kMarkLength + fontMetrics().height(); }

int TrendTimeAxis::PlotLeft() const { return mapFrom(window(), m_plot.mapTo(window(), QPoint(0, 0))).x(); }

// Where the curve draws the point: the first at the left edge, the last at the right.
int TrendTimeAxis::PointX(std::size_t point) const
{
    const std::size_t lastIndex = std::max<std::size_t>(1, m_graph->Labels().size() - 1);
    return PlotLeft() +
        static_cast<int>(static_cast<double>(point) * m_plot.width() / static_cast<double>(lastIndex));
}

// The newest time ends at the plot's right edge; the oldest begins under the
// first sample, or at the left edge with none, and gives way to the newest
// while only a few samples came.
void TrendTimeAxis::PlaceTimes()
{
    const int top = TicksHeight() + kRowGap;
    const int plotLeft = PlotLeft();
    const QSize newestSize = m_newest->sizeHint();
    const QRect newest(QPoint(plotLeft + m_plot.width() - newestSize.width(), top), newestSize);
    const QSize oldestSize = m_oldest->sizeHint();
    const std::optional<std::size_t> firstSample = m_graph->FirstSamplePoint();
    const int wanted = firstSample ? PointX(*firstSample) : plotLeft;
    const int left = std::max(plotLeft, std::min(wanted, newest.left() - kMinimumGap - oldestSize.width()));
    const QRect oldest(QPoint(left, top), oldestSize);
    m_oldest->setGeometry(oldest);
    m_newest->setGeometry(newest);
    m_caption->setGeometry(CaptionBox(oldest, newest));
}

// Midway under the plot, as long as the oldest time leaves room; else in the
// wider of the spaces beside the oldest time.
QRect TrendTimeAxis::CaptionBox(const QRect& oldest, const QRect& newest) const
{
    const int plotLeft = PlotLeft();
    const QSize size = m_caption->sizeHint();
    const QRect middle = CentredBetween(plotLeft, plotLeft + m_plot.width(), oldest.top(), size);
    if (!middle.adjusted(-kMinimumGap, 0, kMinimumGap, 0).intersects(oldest))
        return middle;
    const int leftSpace = oldest.left() - plotLeft;
    const int rightSpace = newest.left() - (oldest.right() + 1);
    return leftSpace > rightSpace ? CentredBetween(plotLeft, oldest.left(), oldest.top(), size)
                                  : CentredBetween(oldest.right() + 1, newest.left(), oldest.top(), size);
}

void TrendTimeAxis::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const Placed& placed : Layout()) {
        painter.drawLine(placed.x, 0, placed.x, kMarkLength - 1);
        painter.drawText(placed.box, Qt::AlignCenter, placed.text);
    }
}

void TrendTimeAxis::resizeEvent(QResizeEvent*) { PlaceTimes(); }

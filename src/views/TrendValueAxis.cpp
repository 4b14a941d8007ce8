#include "views/TrendValueAxis.h"

#include <QPainter>

namespace {

constexpr int kGap = 4;  // between the texts and the plot
// The axis is at least this wide, so that the window keeps its size for most scales.
const QString kTypicalText = QStringLiteral("-0000.00");

}  // namespace

TrendValueAxis::TrendValueAxis(const QWidget& plot, QWidget* parent) : QWidget(parent), m_plot(plot) {}

void TrendValueAxis::SetScale(const TrendScale& scale)
{
    m_scale = scale;
    updateGeometry();  // wider texts widen the window
    update();
}

QStringList TrendValueAxis::Texts() const
{
    QStringList texts;
    for (const std::string& text : m_scale.tickTexts)
        texts.append(QString::fromStdString(text));
    return texts;
}

QSize TrendValueAxis::sizeHint() const
{
    int widest = fontMetrics().horizontalAdvance(kTypicalText);
    for (const QString& text : Texts())
        widest = std::max(widest, fontMetrics().horizontalAdvance(text));
    return {widest + kGap, m_plot.height()};
}

QRect TrendValueAxis::TextBox(std::size_t tick) const
{
    const float span = m_scale.max - m_scale.min;
    const double fraction = span > 0.0F ? (m_scale.ticks[tick] - m_scale.min) / span : 0.0;
    const int plotTop = mapFrom(window(), m_plot.mapTo(window(), QPoint(0, 0))).y();
    const int y = plotTop + static_cast<int>((1.0 - fraction) * m_plot.height() + 0.5);
    const int lineHeight = fontMetrics().height();
    QRect box(0, y - lineHeight / 2, width() - kGap, lineHeight);
    if (box.top() < 0)
        box.moveTop(0);
    if (box.bottom() > height() - 1)
        box.moveBottom(height() - 1);
    return box;
}

// A text that would overlap the one below it is left out.
void TrendValueAxis::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect below;
    for (std::size_t tick = 0; tick < m_scale.ticks.size(); ++tick) {
        const QRect box = TextBox(tick);
        if (below.isValid() && box.bottom() >= below.top())
            continue;
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(m_scale.tickTexts[tick]));
        below = box;
    }
}

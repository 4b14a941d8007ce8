#pragma once
#include <QStringList>
#include <QWidget>
#include <vector>

#include "monitor/TimeTicks.h"

class QLabel;
class TrendGraph;

// The time axis under the trend plot: labels at round times across the points
// of the graph shown, as many as fit side by side, and below them the times of
// the oldest and the newest point with the axis's caption. The oldest time
// stands under the first sample, which lies right of the left edge until the
// buffer has filled.
class TrendTimeAxis : public QWidget {
    Q_OBJECT
public:
    // The labels stand under `plot`, a sibling in the same window.
    TrendTimeAxis(const QWidget& plot, const TrendGraph& graph, QWidget* parent = nullptr);

    void SetGraph(const TrendGraph& graph);
    // The graph took or lost samples: the labels follow its points.
    void Refresh();
    // The texts of the oldest and the newest time, kept until they are shown anew.
    void ShowTimes(const QString& oldest, const QString& newest);
    // The labels for the graph's points at the axis's width.
    std::vector<TimeTick> Ticks() const;
    // The texts drawn: every tick whose text has room beside the ones before it.
    QStringList Texts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placed {
        int x;  // of the tick mark
        QRect box;
        QString text;
    };
    std::vector<Placed> Layout() const;
    int TicksHeight() const;
    int PlotLeft() const;
    int PointX(std::size_t point) const;
    void PlaceTimes();
    QRect CaptionBox(const QRect& oldest, const QRect& newest) const;

    const QWidget& m_plot;
    const TrendGraph* m_graph;
    QLabel* m_oldest;
    QLabel* m_caption;
    QLabel* m_newest;
};

#pragma once
#include <QStringList>
#include <QWidget>
#include <vector>

#include "monitor/TimeTicks.h"

class TrendGraph;

// The time labels under the trend plot: at round times across the points of
// the graph shown, as many as fit side by side.
class TrendTimeAxis : public QWidget {
    Q_OBJECT
public:
    // The labels stand under `plot`, a sibling in the same window.
    TrendTimeAxis(const QWidget& plot, const TrendGraph& graph, QWidget* parent = nullptr);

    void SetGraph(const TrendGraph& graph);
    // The labels for the graph's points at the axis's width.
    std::vector<TimeTick> Ticks() const;
    // The texts drawn: every tick whose text has room beside the ones before it.
    QStringList Texts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Placed {
        int x;  // of the tick mark
        QRect box;
        QString text;
    };
    std::vector<Placed> Layout() const;

    const QWidget& m_plot;
    const TrendGraph* m_graph;
};

#pragma once
#include <QImage>
#include <QWidget>

#include "monitor/TrendPicture.h"

class TrendGraph;

// The plot of the trend window. A redraw paints the graph into an off-screen
// image, and painting only copies that image, so the plot never flickers.
class TrendPlotArea : public QWidget {
    Q_OBJECT
public:
    explicit TrendPlotArea(TrendGraph& graph, QWidget* parent = nullptr);

    // The graph drawn from now on; the window keeps one per quantity.
    void SetGraph(TrendGraph& graph);
    void Redraw();
    // What the last redraw drew, in device pixels.
    const TrendPicture& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize PixelSize() const;
    void RenderImage();

    TrendGraph* m_graph;
    TrendPicture m_picture;
    QImage m_image;
};

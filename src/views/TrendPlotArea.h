#pragma once
#include <QImage>
#include <QWidget>

class TrendGraph;

// The plot of the trend window. A redraw paints the graph into an off-screen
// image, and painting only copies that image, so the plot never flickers.
class TrendPlotArea : public QWidget {
    Q_OBJECT
public:
    explicit TrendPlotArea(TrendGraph& graph, QWidget* parent = nullptr);

    void Redraw();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize PixelSize() const;
    void RenderImage();

    TrendGraph& m_graph;
    QImage m_image;
};

#include "views/TrendPlotArea.h"

#include <QPainter>

#include "monitor/TrendGraph.h"

namespace {

// A flat cap leaves out the end point of each line, so consecutive segments
// meet without overdrawing.
QPen LinePen(TrendColour colour)
{
    return QPen(QColor(colour.red, colour.green, colour.blue), 1, Qt::SolidLine, Qt::FlatCap);
}

void DrawLine(QPainter& painter, const TrendLine& line) { painter.drawLine(line.x1, line.y1, line.x2, line.y2); }

QImage Render(const TrendPicture& picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setPen(LinePen(picture.frame));
    painter.setBrush(QColor(picture.background.red, picture.background.green, picture.background.blue));
    painter.drawRect(0, 0, picture.width - 1, picture.height - 1);
    painter.setPen(LinePen(picture.grid));
    for (const TrendLine& line : picture.gridLines)
        DrawLine(painter, line);
    painter.setPen(LinePen(picture.frame));
    if (picture.middleLine)
        DrawLine(painter, *picture.middleLine);
    for (const TrendCurve& curve : picture.curves) {
        painter.setPen(LinePen(curve.colour));
        for (const TrendLine& segment : curve.segments)
            DrawLine(painter, segment);
    }
    return image;
}

}  // namespace

TrendPlotArea::TrendPlotArea(TrendGraph& graph, QWidget* parent) : QWidget(parent), m_graph(&graph)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrendPlotArea::SetGraph(TrendGraph& graph)
{
    m_graph = &graph;
    Redraw();
}

void TrendPlotArea::Redraw()
{
    RenderImage();
    update();
}

// The image is made before the first redraw too, and again when the plot's size
// or the screen's pixel ratio changed.
void TrendPlotArea::paintEvent(QPaintEvent*)
{
    if (m_image.size() != PixelSize())
        RenderImage();
    QPainter(this).drawImage(0, 0, m_image);
}

// The graph is drawn in device pixels, so that its lines stay one pixel wide on
// a scaled screen.
QSize TrendPlotArea::PixelSize() const { return (QSizeF(size()) * devicePixelRatioF()).toSize(); }

void TrendPlotArea::RenderImage()
{
    const QSize pixels = PixelSize();
    m_picture = m_graph->Redraw(pixels.width(), pixels.height());
    m_image = Render(m_picture);
    m_image.setDevicePixelRatio(devicePixelRatioF());
}

/*
 * Sets the writer to A4 with fixed margins and divides the area inside them into three stacked
 * bands of equal width: head, body and foot.
 */
#include "PageFrame.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace {

// Device pixels per inch: fine enough that rounding never shows.
constexpr int kResolution = 300;
constexpr qreal kMillimetresPerInch = 25.4;
const QMarginsF kMargins(20, 12, 20, 12);  // millimetres
constexpr qreal kHeadMillimetres = 10;
constexpr qreal kFootMillimetres = 10;

qreal Pixels(qreal millimetres) { return millimetres * kResolution / kMillimetresPerInch; }

}  // namespace

PageFrame PageFrame::SetUp(QPdfWriter& writer)
{
    writer.setResolution(kResolution);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMargins, QPageLayout::Millimeter));
    // Read after the layout is set, because the size follows from it; leaving out the rectangle's
    // offset puts the origin at the margin corner.
    const QRectF inside(QPointF(0, 0), writer.pageLayout().paintRectPixels(kResolution).size());
    const qreal head = Pixels(kHeadMillimetres);
    const qreal foot = Pixels(kFootMillimetres);
    // A 10 mm band is 10 * 300 / 25.4, about 118.1 pixels; the body gets what is left.
    return {QRectF(inside.left(), inside.top(), inside.width(), head),
            QRectF(inside.left(), inside.top() + head, inside.width(), inside.height() - head - foot),
            QRectF(inside.left(), inside.bottom() - foot, inside.width(), foot)};
}

#pragma once
#include <QRectF>

class QPdfWriter;

// Where the parts of a page go, in the writer's device pixels from the top
// left corner of the area inside the margins.
struct PageFrame {
    QRectF head;  // the running head and the rule under it
    QRectF body;
    QRectF foot;  // the page number

    // A4 upright with the book's margins, set on the writer.
    static PageFrame SetUp(QPdfWriter& writer);
};

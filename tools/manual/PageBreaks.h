#pragma once
#include <QtGlobal>

class QTextDocument;

// Where the book's pages break, beyond what the text layout does by itself.
namespace page_breaks {

// Moves to the next page every heading whose text would begin there, every
// code block shorter than a page that a page break would cut, and
// every table shorter than a page whose head row would stand alone at the
// foot of a page or whose row a page break would cut through (the layout
// draws the cells of a cut row out of line). `pageHeight` is the height of
// the document's pages.
void Place(QTextDocument& document, qreal pageHeight);

// The page (from 0) on which a y position of the document lies.
int PageAt(qreal y, qreal pageHeight);

}  // namespace page_breaks

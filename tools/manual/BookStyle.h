#pragma once
#include <QFont>
#include <QString>

class QTextBlockFormat;
class QTextDocument;

// How the manual looks: the faces and sizes of its text, headings, code and
// tables, and how wide its pictures are.
namespace book_style {

// The faces the book is set in; empty when the machine has them all, else
// the name of the first one missing.
QString MissingFace();

QFont BodyFont();
QFont SmallFont();  // running heads and page numbers
QFont TitleFont(qreal points);

// Gives a document made from Markdown the book's look. `imageWidth` is the
// widest a picture may be, in pixels at 96 dpi.
void Apply(QTextDocument& document, qreal imageWidth);

// A line of a code block: each line is a block of its own.
bool IsCode(const QTextBlockFormat& format);

}  // namespace book_style

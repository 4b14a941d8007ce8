#pragma once
#include <QList>
#include <QString>

class QTextDocument;

// The chapters and sections of the book.
struct Heading {
    int level = 0;  // 1 chapter, 2 section
    QString number;
    QString title;
    int blockNumber = 0;
};

namespace headings {

// Puts "3" before the third chapter's title and "3.2" before its second
// section's, and lists them in order. Deeper headings stay unnumbered.
QList<Heading> NumberHeadings(QTextDocument& document);

// The page (from 0) on which a block's first line stands.
int PageOfBlock(const QTextDocument& document, int blockNumber, qreal pageHeight);

}  // namespace headings

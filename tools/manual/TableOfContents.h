#pragma once
#include <QList>

#include "Headings.h"

class QTextDocument;

// The contents pages: every chapter and section with the page it starts on.
namespace table_of_contents {

// Writes the list into an empty document `width` wide (pixels at 96 dpi, the
// unit of a document's margins and tabs); `pageNumbers` holds the printed
// page of each heading.
void Fill(QTextDocument& document, const QList<Heading>& headings, const QList<int>& pageNumbers, qreal width);

}  // namespace table_of_contents

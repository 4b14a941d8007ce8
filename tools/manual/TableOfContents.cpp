/*
 * Builds the contents list as a title paragraph followed by a paragraph for each heading, with a
 * tab carrying the page number to the right edge.
 */
#include "TableOfContents.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "BookStyle.h"

namespace table_of_contents {

namespace {

constexpr qreal kSectionIndent = 24;  // pixels at 96 dpi, as the document's margins are

QTextBlockFormat EntryFormat(int level, qreal width)
{
    QTextBlockFormat format;
    // For a width of 600 a section's tab stands at 600 - 24 = 576 from its indented start, so its
    // number ends at the same edge as a chapter's.
    const qreal indent = level == 1 ? 0 : kSectionIndent;
    format.setLeftMargin(indent);
    format.setTopMargin(level == 1 ? 8 : 1);
    // Tabs count from the indented start of the line.
    format.setTabPositions({QTextOption::Tab(width - indent, QTextOption::RightTab)});
    return format;
}

QTextCharFormat EntryText(int level)
{
    QTextCharFormat format;
    format.setFont(level == 1 ? book_style::TitleFont(11) : book_style::BodyFont());
    return format;
}

}  // namespace

void Fill(QTextDocument& document, const QList<Heading>& headings, const QList<int>& pageNumbers, qreal width)
{
    document.setDefaultFont(book_style::BodyFont());
    document.setDocumentMargin(0);
    QTextCursor cursor(&document);
    QTextBlockFormat title;
    title.setBottomMargin(12);
    // An empty document already has one block; formatting that one, not inserting another, avoids
    // a blank paragraph above the title.
    cursor.setBlockFormat(title);
    QTextCharFormat titleText;
    titleText.setFont(book_style::TitleFont(18));
    cursor.insertText(QStringLiteral("目次"), titleText);
    for (qsizetype i = 0; i < headings.size(); ++i) {
        const Heading& heading = headings[i];
        cursor.insertBlock(EntryFormat(heading.level, width));
        // value(i) gives 0 for a heading past the end of pageNumbers.
        cursor.insertText(heading.number + QStringLiteral("　") + heading.title + u'\t' +
                              QString::number(pageNumbers.value(i)),
                          EntryText(heading.level));
    }
}

}  // namespace table_of_contents

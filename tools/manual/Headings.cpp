#include "Headings.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "PageBreaks.h"

namespace headings {

namespace {

constexpr int kNumberedLevels = 2;

QString NumberText(int chapter, int section)
{
    return section == 0 ? QString::number(chapter) : QStringLiteral("%1.%2").arg(chapter).arg(section);
}

}  // namespace

QList<Heading> NumberHeadings(QTextDocument& document)
{
    QList<Heading> list;
    int chapter = 0;
    int section = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 0 || level > kNumberedLevels)
            continue;
        section = level == 1 ? 0 : section + 1;
        chapter += level == 1 ? 1 : 0;
        const Heading heading{level, NumberText(chapter, section), block.text(), block.blockNumber()};
        QTextCursor cursor(block);
        cursor.insertText(heading.number + QStringLiteral("　"));
        list.append(heading);
    }
    return list;
}

// By the middle of the first line: after a table, a page break may leave a
// heading's top a few pixels short of the page its text stands on.
int PageOfBlock(const QTextDocument& document, int blockNumber, qreal pageHeight)
{
    const QTextBlock block = document.findBlockByNumber(blockNumber);
    const qreal top = document.documentLayout()->blockBoundingRect(block).top();
    const qreal half = block.layout()->lineCount() > 0 ? block.layout()->lineAt(0).height() / 2 : 0;
    return page_breaks::PageAt(top + half, pageHeight);
}

}  // namespace headings

#include "Headings.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace headings {

namespace {

constexpr int kNumberedLevels = 2;
// Enough passes for every heading to move once; each pass moves at least one.
constexpr int kMostPasses = 100;

QString NumberText(int chapter, int section)
{
    return section == 0 ? QString::number(chapter) : QStringLiteral("%1.%2").arg(chapter).arg(section);
}

bool IsTopLevel(const QTextDocument& document, const QTextBlock& block)
{
    return document.frameAt(block.position()) == document.rootFrame();
}

int PageAtTop(const QTextDocument& document, const QTextBlock& block, qreal pageHeight)
{
    const qreal top = document.documentLayout()->blockBoundingRect(block).top();
    return static_cast<int>(std::floor(top / pageHeight));
}

// A heading whose next block starts on a later page, or none.
QTextBlock StrandedHeading(const QTextDocument& document, qreal pageHeight)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlock next = block.next();
        if (block.blockFormat().headingLevel() == 0 || !next.isValid() || !IsTopLevel(document, block))
            continue;
        const bool broken = block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        if (!broken && PageAtTop(document, block, pageHeight) < PageAtTop(document, next, pageHeight))
            return block;
    }
    return {};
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

void KeepHeadingsWithText(QTextDocument& document, qreal pageHeight)
{
    for (int pass = 0; pass < kMostPasses; ++pass) {
        const QTextBlock heading = StrandedHeading(document, pageHeight);
        if (!heading.isValid())
            return;
        QTextBlockFormat format = heading.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(heading).setBlockFormat(format);
        // The layout's own update after a page break leaves later blocks where
        // they were, some drawn over one another: lay out the whole book again.
        document.markContentsDirty(0, document.characterCount());
    }
}

int PageOfBlock(const QTextDocument& document, int blockNumber, qreal pageHeight)
{
    return PageAtTop(document, document.findBlockByNumber(blockNumber), pageHeight);
}

}  // namespace headings

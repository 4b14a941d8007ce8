#include "PageBreaks.h"

#include "BookStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace page_breaks {

namespace {

// Each pass moves one heading or table: enough for every one of them.
constexpr int kMostPasses = 200;

QRectF BoundsOf(const QTextDocument& document, const QTextBlock& block)
{
    return document.documentLayout()->blockBoundingRect(block);
}

bool BreaksBefore(QTextFormat::PageBreakFlags policy) { return policy & QTextFormat::PageBreak_AlwaysBefore; }

bool IsTopLevel(const QTextDocument& document, const QTextBlock& block)
{
    return document.frameAt(block.position()) == document.rootFrame();
}

// A heading whose next block starts on a later page.
bool IsStranded(const QTextDocument& document, const QTextBlock& block, qreal pageHeight)
{
    const QTextBlock next = block.next();
    return block.blockFormat().headingLevel() > 0 && next.isValid() && IsTopLevel(document, block) &&
        !BreaksBefore(block.blockFormat().pageBreakPolicy()) &&
        PageAt(BoundsOf(document, block).top(), pageHeight) < PageAt(BoundsOf(document, next).top(), pageHeight);
}

// The top and bottom of a table's text, row by row.
std::pair<qreal, qreal> RowSpan(const QTextDocument& document, const QTextTable& table, int row)
{
    qreal top = std::numeric_limits<qreal>::max();
    qreal bottom = std::numeric_limits<qreal>::lowest();
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        top = std::min(top, BoundsOf(document, document.findBlock(cell.firstPosition())).top());
        bottom = std::max(bottom, BoundsOf(document, document.findBlock(cell.lastPosition())).bottom());
    }
    return {top, bottom};
}

// A table whose head row stands alone at the foot of a page, or whose row a
// page break cuts through; one longer than a page is left as it falls.
bool IsCut(const QTextDocument& document, const QTextTable& table, qreal pageHeight)
{
    if (BreaksBefore(table.format().pageBreakPolicy()))
        return false;
    const qreal top = RowSpan(document, table, 0).first;
    if (RowSpan(document, table, table.rows() - 1).second - top >= pageHeight)
        return false;
    const auto pageOf = [pageHeight](qreal y) { return PageAt(y, pageHeight); };
    for (int row = 0; row < table.rows(); ++row) {
        const auto [rowTop, rowBottom] = RowSpan(document, table, row);
        if (pageOf(rowTop) != pageOf(rowBottom))
            return true;
    }
    return table.rows() > 1 && pageOf(top) != pageOf(RowSpan(document, table, 1).first);
}

// A code block shorter than a page that a page break cuts: a command split
// over two pages reads as two, and the running head would stand in between.
bool IsCutCode(const QTextDocument& document, const QTextBlock& block, qreal pageHeight)
{
    if (!book_style::IsCode(block.blockFormat()) || book_style::IsCode(block.previous().blockFormat()) ||
        BreaksBefore(block.blockFormat().pageBreakPolicy()) || !IsTopLevel(document, block))
        return false;
    QTextBlock last = block;
    while (last.next().isValid() && book_style::IsCode(last.next().blockFormat()))
        last = last.next();
    const qreal top = BoundsOf(document, block).top();
    const qreal bottom = BoundsOf(document, last).bottom();
    constexpr qreal kOnePoint = 1.0;  // a bottom on the page's edge is still on the page
    return bottom - top < pageHeight && PageAt(top, pageHeight) != PageAt(bottom - kOnePoint, pageHeight);
}

void BreakBefore(const QTextBlock& block)
{
    QTextBlockFormat format = block.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).setBlockFormat(format);
}

// A table under a heading takes its heading along, unless the heading opens a
// page already.
void BreakBefore(QTextDocument& document, QTextTable& table)
{
    const QTextBlock before = document.findBlock(table.firstPosition() - 1);
    if (before.blockFormat().headingLevel() > 0 && IsTopLevel(document, before) &&
        !BreaksBefore(before.blockFormat().pageBreakPolicy())) {
        BreakBefore(before);
        return;
    }
    QTextTableFormat format = table.format();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    table.setFormat(format);
}

// Moves the first heading, code block or table that needs it; false when none does.
bool MoveOne(QTextDocument& document, qreal pageHeight)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (IsStranded(document, block, pageHeight) || IsCutCode(document, block, pageHeight)) {
            BreakBefore(block);
            return true;
        }
        auto* table = qobject_cast<QTextTable*>(document.frameAt(block.position()));
        if (table && block.position() == table->firstPosition() && IsCut(document, *table, pageHeight)) {
            BreakBefore(document, *table);
            return true;
        }
    }
    return false;
}

}  // namespace

void Place(QTextDocument& document, qreal pageHeight)
{
    for (int pass = 0; pass < kMostPasses && MoveOne(document, pageHeight); ++pass) {
        // The layout's own update after a page break leaves later blocks where
        // they were, some drawn over one another: lay out the whole book again.
        document.markContentsDirty(0, document.characterCount());
    }
}

int PageAt(qreal y, qreal pageHeight) { return static_cast<int>(std::floor(y / pageHeight)); }

}  // namespace page_breaks

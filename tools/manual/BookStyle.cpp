/*
 * Gives a document made from Markdown its fonts, spacing, colours and picture sizes. Apply sets
 * the document's defaults, then walks the blocks to set paragraph and character formats, and last
 * goes down the frame tree to style the tables. New formats start as copies of the old ones, so
 * marks such as heading level and code fence outlast the styling and can still be tested
 * afterwards. Pictures must already be resources of the document, as their size is read from
 * there.
 */
#include "BookStyle.h"

#include <QFontDatabase>
#include <QImage>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace book_style {

namespace {

// IPA P Gothic sets the prose; IPA Gothic, whose characters are all as wide as
// one another, sets commands and file layouts so that their columns line up.
const QString kTextFace = QStringLiteral("IPAPGothic");
const QString kCodeFace = QStringLiteral("IPAGothic");

constexpr qreal kBodyPoints = 10;
constexpr qreal kCodePoints = 8.5;
constexpr qreal kInlineCodePoints = 9.5;
// Sizes for heading levels 1, 2 and 3; deeper levels share the last.
constexpr qreal kHeadingPoints[] = {18, 13.5, 11};
constexpr int kLineHeightPercent = 145;
const QColor kHeadingColour(0x1f, 0x3a, 0x5f);
const QColor kCodeBackground(0xf0, 0xf0, 0xf0);
const QColor kRuleColour(0x90, 0x90, 0x90);
const QColor kHeaderCellBackground(0xe4, 0xe9, 0xf0);
constexpr qreal kCellPadding = 4;
constexpr qreal kRuleWidth = 0.75;
constexpr int kTightLineHeightPercent = 120;

// A character format to set later on a stretch of text. The positions hold until then because
// formatting adds and removes no characters.
struct FormatChange {
    int position;
    int length;
    QTextCharFormat format;
};

QFont Face(const QString& family, qreal points)
{
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}

// Needs a level of at least 1, since the level picks the size: level 2 takes index 1, 13.5 points,
// and level 5 is held to index 2, 11 points.
QTextCharFormat HeadingCharFormat(QTextCharFormat format, int level)
{
    // Drops the relative size that a Markdown heading carries, so that only the point size set
    // next counts.
    format.clearProperty(QTextFormat::FontSizeAdjustment);
    format.setFontPointSize(kHeadingPoints[std::min(level, 3) - 1]);
    format.setFontWeight(QFont::Bold);
    format.setForeground(kHeadingColour);
    return format;
}

QTextCharFormat CodeCharFormat(QTextCharFormat format, qreal points)
{
    format.setFontFamilies({kCodeFace});
    format.setFontPointSize(points);
    return format;
}

// A picture no wider than the page allows, its proportions kept.
QTextCharFormat ImageFormat(const QTextDocument& document, QTextImageFormat format, qreal widest)
{
    const QImage image = document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
    if (image.isNull())
        return format;
    // Small pictures keep their own size. One of 1200 by 600 with a widest of 600 comes out 600 by
    // 300.
    const qreal width = std::min<qreal>(image.width(), widest);
    format.setWidth(width);
    format.setHeight(width * image.height() / image.width());
    return format;
}

QTextCharFormat FragmentFormat(const QTextDocument& document, const QTextBlock& block, const QTextFragment& fragment,
                               qreal imageWidth)
{
    // The first match wins: inline code within a heading looks like the heading, and fixed-pitch
    // text within a code block gets the block's smaller size, not the inline one.
    const QTextCharFormat format = fragment.charFormat();
    const int level = block.blockFormat().headingLevel();
    if (level > 0)
        return HeadingCharFormat(format, level);
    if (format.isImageFormat())
        return ImageFormat(document, format.toImageFormat(), imageWidth);
    if (IsCode(block.blockFormat()))
        return CodeCharFormat(format, kCodePoints);
    if (format.fontFixedPitch())
        return CodeCharFormat(format, kInlineCodePoints);
    return format;
}

// Each cell draws its own rules: a table made from Markdown has none.
void StyleCell(QTextTableCell cell, bool isHeader)
{
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    format.setBorder(kRuleWidth);
    format.setBorderBrush(kRuleColour);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    if (isHeader)
        format.setBackground(kHeaderCellBackground);
    cell.setFormat(format);
}

bool InTable(const QTextBlock& block)
{
    // A table is itself a frame, so the frame around the block's position casts to a table only
    // for text in a cell.
    return qobject_cast<QTextTable*>(block.document()->frameAt(block.position())) != nullptr;
}

QTextBlockFormat BlockFormat(const QTextBlock& block)
{
    QTextBlockFormat format = block.blockFormat();
    const int level = format.headingLevel();
    if (level > 0) {
        // Every chapter but the first opens a page.
        if (level == 1 && block.position() > 0)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        format.setTopMargin(level == 1 ? 0 : 14);
        format.setBottomMargin(level == 1 ? 14 : 6);
    } else if (IsCode(format)) {
        // Each line of a code block is a block of its own: space only around the whole.
        format.setBackground(kCodeBackground);
        format.setLeftMargin(8);
        // Neighbours decide the outer margins: in a block of three lines the first gets 4 above,
        // the last 8 below, and the middle one neither. Before the first block and after the last,
        // the neighbour is an invalid block whose default format is not code.
        format.setTopMargin(IsCode(block.previous().blockFormat()) ? 0 : 4);
        format.setBottomMargin(IsCode(block.next().blockFormat()) ? 0 : 8);
        format.setLineHeight(kTightLineHeightPercent, QTextBlockFormat::ProportionalHeight);
    } else if (block.text() == QString(QChar::ObjectReplacementCharacter)) {
        // A paragraph that holds a picture centres it, without room for a second line.
        format.setAlignment(Qt::AlignHCenter);
        format.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
    } else {
        // Table text is set closer and without margins, as the cell padding already keeps it off
        // the rules.
        const bool tight = InTable(block);
        format.setLineHeight(tight ? kTightLineHeightPercent : kLineHeightPercent,
                             QTextBlockFormat::ProportionalHeight);
        if (tight) {
            format.setTopMargin(0);
            format.setBottomMargin(0);
        }
    }
    return format;
}

void StyleBlocks(QTextDocument& document, qreal imageWidth)
{
    QList<FormatChange> changes;
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        cursor.setBlockFormat(BlockFormat(block));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            changes.append(
                {fragment.position(), fragment.length(), FragmentFormat(document, block, fragment, imageWidth)});
        }
    }
    // Applied after the walk: changing a format merges and splits fragments.
    for (const FormatChange& change : changes) {
        // The second call keeps the anchor and so selects the stretch. setCharFormat replaces the
        // whole format instead of merging into it, so each recorded format has to be complete,
        // down to a picture's name.
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
}

void StyleTable(QTextTable* table)
{
    QTextTableFormat format = table->format();
    // Neighbouring cells each draw a border; collapsing makes the two share one rule instead of
    // showing a double line.
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(kCellPadding);
    format.setTopMargin(4);
    format.setBottomMargin(8);
    table->setFormat(format);
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column)
            StyleCell(table->cellAt(row, column), row == 0);
    }
}

// Goes down into each child frame, tables included, so a table nested in another frame is styled
// as well.
void StyleTables(QTextFrame* frame)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            StyleTable(table);
        StyleTables(child);
    }
}

}  // namespace

// Worth asking before layout, because Qt silently puts another font in place of a family it cannot
// find.
QString MissingFace()
{
    const QStringList families = QFontDatabase::families();
    for (const QString& face : {kTextFace, kCodeFace}) {
        if (!families.contains(face))
            return face;
    }
    return {};
}

QFont BodyFont() { return Face(kTextFace, kBodyPoints); }

QFont SmallFont() { return Face(kTextFace, 8); }

QFont TitleFont(qreal points)
{
    QFont font = Face(kTextFace, points);
    font.setBold(true);
    return font;
}

void Apply(QTextDocument& document, qreal imageWidth)
{
    // Text whose format names no font of its own, such as plain prose, takes its face and size
    // from here.
    document.setDefaultFont(BodyFont());
    document.setDocumentMargin(0);
    StyleBlocks(document, imageWidth);
    StyleTables(document.rootFrame());
}

bool IsCode(const QTextBlockFormat& format)
{
    return format.hasProperty(QTextFormat::BlockCodeFence) || format.nonBreakableLines();
}

}  // namespace book_style

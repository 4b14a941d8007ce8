/*
 * Drives one QPainter over a QPdfWriter to turn laid-out text documents into numbered book pages.
 * Begin comes first and End last; between them the title page and each document go through
 * StartPage, which opens a page and raises the count that the foot prints. That count runs on
 * across documents, so the title page takes number 1 without showing it and the next page prints
 * 2.
 */
#include "BookPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QPdfWriter>
#include <QTextDocument>

#include "BookStyle.h"

namespace {

const QColor kHeadColour(0x60, 0x60, 0x60);
constexpr qreal kRuleWidth = 2;  // device pixels
// A line that reaches this little way (a millimetre) into a page belongs to
// its neighbour: drawn here too, its text would also be found on this page.
constexpr qreal kSliver = 12;

}  // namespace

BookPrinter::BookPrinter(QPdfWriter& writer, const PageFrame& frame, QString bookTitle)
    : m_writer(writer), m_frame(frame), m_bookTitle(std::move(bookTitle))
{}

bool BookPrinter::Begin() { return m_painter.begin(&m_writer); }

bool BookPrinter::PrintTitlePage(const QString& subtitle)
{
    if (!StartPage())
        return false;
    // Spans from the running head down to the foot, so the title is placed by shares of that
    // height. setTop moves only the upper edge and thereby changes the height, which is why
    // setHeight follows it.
    const QRectF page = m_frame.head.united(m_frame.foot);
    QRectF title = page;
    title.setTop(page.height() * 0.3);
    title.setHeight(page.height() * 0.1);
    m_painter.setFont(book_style::TitleFont(28));
    m_painter.drawText(title, Qt::AlignCenter, m_bookTitle);
    m_painter.setFont(book_style::TitleFont(13));
    m_painter.drawText(title.translated(0, title.height()), Qt::AlignHCenter | Qt::AlignTop, subtitle);
    return true;
}

bool BookPrinter::PrintDocument(const QTextDocument& document, const HeadOfPage& head)
{
    for (int page = 0; page < document.pageCount(); ++page) {
        if (!StartPage())
            return false;
        PrintBodyPage(document, page);
        PrintHeadAndNumber(head(page));
    }
    return true;
}

bool BookPrinter::End() { return m_painter.end(); }

bool BookPrinter::StartPage()
{
    // The writer starts with its first page already open; asking for a new one there would leave a
    // blank page in front.
    if (m_pages > 0 && !m_writer.newPage())
        return false;
    ++m_pages;
    return true;
}

void BookPrinter::PrintBodyPage(const QTextDocument& document, int page)
{
    const qreal height = m_frame.body.height();
    const QRectF shown(0, page * height, m_frame.body.width(), height);
    m_painter.save();
    // Document coordinates run on through the pages: with a body 3000 high, page 2 covers 6000 to
    // 9000, and the shift brings 6000 to the body's top. The clip is set after it, so it is in
    // document coordinates too.
    m_painter.translate(m_frame.body.topLeft() - shown.topLeft());
    m_painter.setClipRect(shown);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = shown.adjusted(0, kSliver, 0, -kSliver);
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&m_painter, context);
    m_painter.restore();
}

void BookPrinter::PrintHeadAndNumber(const QString& head)
{
    m_painter.save();
    m_painter.setFont(book_style::SmallFont());
    m_painter.setPen(kHeadColour);
    const QRectF text = m_frame.head.adjusted(0, 0, 0, -m_frame.head.height() / 3);
    m_painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom, m_bookTitle);
    m_painter.drawText(text, Qt::AlignRight | Qt::AlignBottom, head);
    m_painter.setPen(QPen(kHeadColour, kRuleWidth));
    // The rule lies 8 device pixels below the text, inside the third of the head that the text
    // leaves free.
    m_painter.drawLine(QLineF(text.bottomLeft(), text.bottomRight()).translated(0, kRuleWidth * 4));
    m_painter.setPen(Qt::black);
    m_painter.drawText(m_frame.foot, Qt::AlignHCenter | Qt::AlignBottom, QString::number(m_pages));
    m_painter.restore();
}

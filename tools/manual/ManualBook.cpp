#include "ManualBook.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPdfWriter>
#include <QSaveFile>
#include <QUrl>

#include "BookPrinter.h"
#include "BookStyle.h"
#include "ManualSource.h"
#include "PageBreaks.h"
#include "TableOfContents.h"

namespace {

constexpr qreal kScreenDpi = 96;
// Pictures take at most this share of the text's width.
constexpr qreal kImageShare = 0.85;
constexpr int kTitlePages = 1;

bool AddImages(QTextDocument& document, const ManualSource& source, QString& error)
{
    for (auto it = source.Images().cbegin(); it != source.Images().cend(); ++it) {
        const QImage image(it.value());
        if (image.isNull()) {
            error = it.value() + QStringLiteral(": not a readable image");
            return false;
        }
        document.addResource(QTextDocument::ImageResource, QUrl(it.key()), image);
    }
    return true;
}

}  // namespace

ManualBook::ManualBook(QString title, QString subtitle) : m_title(std::move(title)), m_subtitle(std::move(subtitle)) {}

bool ManualBook::Write(const ManualSource& source, const QString& path, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    QPdfWriter writer(&file);
    writer.setTitle(m_title);
    writer.setCreator(QStringLiteral("vmr24-manual"));
    m_frame = PageFrame::SetUp(writer);
    if (!LayOutBody(source, writer, error))
        return false;
    LayOutContents(writer);
    // Flushed here: a failure of the last buffered write, left to commit's own
    // close, would not stop commit from putting a truncated file in place.
    if (!Print(writer) || !file.flush() || !file.commit()) {
        error = path + QStringLiteral(": the PDF could not be written: ") + file.errorString();
        return false;
    }
    return true;
}

bool ManualBook::LayOutBody(const ManualSource& source, QPdfWriter& writer, QString& error)
{
    // Without HTML: a word in angle brackets, such as COM<n>, is text and
    // not a tag that would swallow what follows it.
    m_body.setMarkdown(
        source.Markdown(),
        QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML));
    if (!AddImages(m_body, source, error))
        return false;
    m_headings = headings::NumberHeadings(m_body);
    book_style::Apply(m_body, BodyWidthAt96Dpi(writer) * kImageShare);
    m_body.documentLayout()->setPaintDevice(&writer);
    m_body.setPageSize(m_frame.body.size());
    page_breaks::Place(m_body, m_frame.body.height());
    m_headingPages.clear();
    for (const Heading& heading : m_headings)
        m_headingPages.append(headings::PageOfBlock(m_body, heading.blockNumber, m_frame.body.height()));
    return true;
}

// The contents are laid out once to learn how many pages they take, then
// again with the printed page numbers, which come after them.
void ManualBook::LayOutContents(QPdfWriter& writer)
{
    const auto fill = [&](const QList<int>& numbers) {
        m_contents.clear();
        m_contents.documentLayout()->setPaintDevice(&writer);
        m_contents.setPageSize(m_frame.body.size());
        table_of_contents::Fill(m_contents, m_headings, numbers, BodyWidthAt96Dpi(writer));
    };
    fill(QList<int>(m_headings.size(), 0));
    const int firstBodyPage = kTitlePages + m_contents.pageCount() + 1;
    QList<int> numbers;
    for (int page : m_headingPages)
        numbers.append(firstBodyPage + page);
    fill(numbers);
}

bool ManualBook::Print(QPdfWriter& writer)
{
    BookPrinter printer(writer, m_frame, m_title);
    return printer.Begin() && printer.PrintTitlePage(m_subtitle) &&
        printer.PrintDocument(m_contents, [](int) { return QStringLiteral("目次"); }) &&
        printer.PrintDocument(m_body, [this](int page) { return ChapterOnPage(page); }) && printer.End();
}

// Documents measure margins, tabs and pictures in pixels at 96 dpi.
qreal ManualBook::BodyWidthAt96Dpi(const QPdfWriter& writer) const
{
    return m_frame.body.width() * kScreenDpi / writer.resolution();
}

QString ManualBook::ChapterOnPage(int bodyPage) const
{
    QString chapter;
    for (qsizetype i = 0; i < m_headings.size() && m_headingPages[i] <= bodyPage; ++i) {
        if (m_headings[i].level == 1)
            chapter = m_headings[i].number + QStringLiteral("　") + m_headings[i].title;
    }
    return chapter;
}

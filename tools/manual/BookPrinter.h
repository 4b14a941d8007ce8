#pragma once
#include <QPainter>
#include <QString>
#include <functional>

#include "PageFrame.h"

class QPdfWriter;
class QTextDocument;

// Paints the book page by page: the title page, then documents laid out to
// the body's size, each page under a running head and over its number.
class BookPrinter {
public:
    // Names the running head of a document's page (from 0).
    using HeadOfPage = std::function<QString(int page)>;

    BookPrinter(QPdfWriter& writer, const PageFrame& frame, QString bookTitle);

    // False when the writer cannot be painted on.
    bool Begin();
    bool PrintTitlePage(const QString& subtitle);
    bool PrintDocument(const QTextDocument& document, const HeadOfPage& head);
    // Finishes the file; false when the writer failed.
    bool End();

private:
    bool StartPage();
    void PrintBodyPage(const QTextDocument& document, int page);
    void PrintHeadAndNumber(const QString& head);

    QPdfWriter& m_writer;
    QPainter m_painter;
    PageFrame m_frame;
    QString m_bookTitle;
    int m_pages = 0;
};

#pragma once
#include <QList>
#include <QString>
#include <QTextDocument>

#include "Headings.h"
#include "PageFrame.h"

class ManualSource;
class QPdfWriter;

// The operating manual as a PDF book: a title page, the contents, then the
// chapters, every page but the first numbered.
class ManualBook {
public:
    ManualBook(QString title, QString subtitle);

    // Writes the book to `path`, replacing it only once the whole file is
    // written; false with a reason otherwise.
    bool Write(const ManualSource& source, const QString& path, QString& error);

private:
    bool LayOutBody(const ManualSource& source, QPdfWriter& writer, QString& error);
    void LayOutContents(QPdfWriter& writer);
    bool Print(QPdfWriter& writer);
    qreal BodyWidthAt96Dpi(const QPdfWriter& writer) const;
    QString ChapterOnPage(int bodyPage) const;

    QString m_title;
    QString m_subtitle;
    PageFrame m_frame;
    QTextDocument m_body;
    QTextDocument m_contents;
    QList<Heading> m_headings;
    QList<int> m_headingPages;  // body pages, from 0
};

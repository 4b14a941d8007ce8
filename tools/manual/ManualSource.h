#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

// The manual's Markdown: its chapters in order, vmr24ctl's help quoted where
// a chapter asks for it, each image reference made an absolute file URL. An
// image must be one the build names as a dependency, so that a changed
// picture always renders the book again.
class ManualSource {
public:
    explicit ManualSource(const QStringList& listedImages);

    // Appends a chapter (UTF-8); false with Error() set when it cannot be read,
    // quotes a command vmr24ctl does not have, or shows an image that is
    // missing or not listed.
    bool AddChapter(const QString& path);

    QString Markdown() const { return m_markdown; }
    // Absolute path of every image by the URL the Markdown now names it with.
    const QMap<QString, QString>& Images() const { return m_images; }
    QString Error() const { return m_error; }

private:
    bool LinkImages(QString& text, const QString& chapterPath);

    QStringList m_listedImages;  // canonical paths
    QString m_markdown;
    QMap<QString, QString> m_images;
    QString m_error;
};

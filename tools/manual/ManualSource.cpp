/*
 * Joins chapter files into one Markdown text and collects the pictures they show. AddChapter reads
 * a file, expands its help quotes, rewrites its image references and only then appends it, so a
 * chapter that fails adds nothing to the Markdown.
 */
#include "ManualSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "CommandLineQuotes.h"

namespace {

// ![alt](target): the target has no blanks and no closing parenthesis.
const QRegularExpression kImageReference(QStringLiteral(R"(!\[([^\]]*)\]\(([^)\s]+)\))"));

}  // namespace

// Canonical paths have links and ".." resolved, so one file compares equal however the build or a
// chapter spells it.
ManualSource::ManualSource(const QStringList& listedImages)
{
    for (const QString& image : listedImages)
        m_listedImages << QFileInfo(image).canonicalFilePath();
}

bool ManualSource::AddChapter(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    QString text = QString::fromUtf8(file.readAll());
    QString quoteError;
    if (!command_line_quotes::Expand(text, quoteError)) {
        m_error = path + QStringLiteral(": ") + quoteError;
        return false;
    }
    if (!LinkImages(text, path))
        return false;
    // A blank line keeps a chapter's last block apart from the next heading.
    m_markdown += text + QStringLiteral("\n\n");
    return true;
}

bool ManualSource::LinkImages(QString& text, const QString& chapterPath)
{
    // Image targets are relative to the chapter's own folder, not to the working directory.
    const QDir folder = QFileInfo(chapterPath).absoluteDir();
    QString linked;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : kImageReference.globalMatch(text)) {
        const QString image = QFileInfo(folder.filePath(match.captured(2))).canonicalFilePath();
        // A missing file has an empty canonical path, so that is tested before the list is
        // searched.
        if (image.isEmpty() || !m_listedImages.contains(image)) {
            m_error = chapterPath + QStringLiteral(": image ") + match.captured(2) +
                (image.isEmpty() ? QStringLiteral(" does not exist") : QStringLiteral(" is not listed in the build"));
            return false;
        }
        // Encoding turns a blank in the path into %20, which keeps the Markdown target in one
        // piece.
        const QString url = QUrl::fromLocalFile(image).toString(QUrl::FullyEncoded);
        m_images.insert(url, image);
        linked += text.mid(copied, match.capturedStart() - copied);
        // Both values go into one arg call, which fills the places in a single pass; chained calls
        // could take a % sequence in the alt text for a placeholder.
        linked += QStringLiteral("![%1](%2)").arg(match.captured(1), url);
        copied = match.capturedEnd();
    }
    text = linked + text.mid(copied);
    return true;
}

/*
 * Writes through a temporary file that replaces the target at commit, and reports a failure in a
 * message box.
 */
#include "shell/FileSaving.h"

#include <QDir>
#include <QSaveFile>

#include "shell/MessageBoxes.h"

namespace file_saving {

bool SaveWhole(QWidget* parent, const QString& path, const QByteArray& bytes, const QString& caption)
{
    QSaveFile file(path);
    // The steps run in order and stop at the first failure. A short write therefore never reaches
    // commit, and the old file stays as it was.
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!saved)
        messagebox::Show(parent,
                         QString::fromUtf8("ファイルを保存できませんでした。\n%1: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()),
                         caption, messagebox::Kind::Warning);
    return saved;
}

}  // namespace file_saving

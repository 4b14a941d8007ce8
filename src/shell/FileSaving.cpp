/*
 * Writes through a temporary file that takes the target's place on commit, and reports a failure
 * in a message box.
 */
#include "shell/FileSaving.h"

#include <QDir>
#include <QSaveFile>

#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"

namespace file_saving {

bool SaveWhole(QWidget* parent, const QString& path, const QByteArray& bytes, const QString& caption)
{
    QSaveFile file(path);
    // The order matters: a failed open or a short write skips commit(), so an existing file at the
    // path stays untouched.
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!saved)
        messagebox::Show(
            parent, messagebox::Text(strings::FileNotSaved).arg(QDir::toNativeSeparators(path), file.errorString()),
            caption, messagebox::Kind::Warning);
    return saved;
}

}  // namespace file_saving

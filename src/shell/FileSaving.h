#pragma once
#include <QByteArray>
#include <QString>

class QWidget;

// Writing a file the user asked for, shared by the windows that save lists.
namespace file_saving {

// Starts a CSV file: Excel reads UTF-8 only after a byte order mark.
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Writes `bytes` as the whole file at `path`, replacing it only once all of it is
// written; false, and the user told the path and the cause, when it could not be.
bool SaveWhole(QWidget* parent, const QString& path, const QByteArray& bytes, const QString& caption);

}  // namespace file_saving

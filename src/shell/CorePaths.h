#pragma once
#include <QString>
#include <string>

// The core takes and gives paths as UTF-8 on every platform. QFile's 8-bit
// names would be the ANSI code page on Windows, which cannot hold every name.
inline std::string CorePath(const QString& path) { return path.toStdString(); }
inline QString FromCorePath(const std::string& path) { return QString::fromStdString(path); }

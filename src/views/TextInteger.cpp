/*
 * Parses with strtol, then clamps, because long may be wider than int.
 */
#include "views/TextInteger.h"

#include <QByteArray>
#include <algorithm>
#include <climits>
#include <cstdlib>

int AtoiValue(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    const long value = std::strtol(bytes.constData(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

#include "views/TypedNumber.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <limits>

float TypedNumber(const QString& text)
{
    static const QRegularExpression leadingNumber(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    if (!match.hasMatch())
        return 0.0f;
    // Out of range the C locale gives an infinity or 0, as atof does.
    const double value = QLocale::c().toDouble(match.captured(1));
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -largest, largest));
}

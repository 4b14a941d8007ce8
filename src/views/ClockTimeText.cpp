#include "views/ClockTimeText.h"

namespace {

constexpr int kMinuteBits = 8;
constexpr std::int32_t kMinuteMask = 0xFF;
constexpr std::int32_t kLastHour = 23;
constexpr std::int32_t kLastMinute = 59;

// Only ASCII digits count: QChar::isDigit would take other scripts' digits too.
bool IsDigitUpTo(QChar c, char highest) { return c >= u'0' && c <= QChar(highest); }

int DigitValue(QChar c) { return c.unicode() - u'0'; }

}  // namespace

QString ClockTimeToText(std::int32_t packed)
{
    // For example, 2094 is 8 * 256 + 46 and gives 08:46.
    const std::int32_t hour = packed >> kMinuteBits;
    const std::int32_t minute = packed & kMinuteMask;
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QChar(u'0')).arg(minute, 2, 10, QChar(u'0'));
}

bool IsClockTimeText(const QString& text)
{
    if (text.size() == 4)
        return IsDigitUpTo(text[0], '9') && text[1] == u':' && IsDigitUpTo(text[2], '5') && IsDigitUpTo(text[3], '9');
    // The second hour digit stops at 3 after a 2, so 23:59 passes and 24:00 does not.
    if (text.size() == 5)
        return IsDigitUpTo(text[0], '2') && IsDigitUpTo(text[1], text[0] == u'2' ? '3' : '9') && text[2] == u':' &&
            IsDigitUpTo(text[3], '5') && IsDigitUpTo(text[4], '9');
    return false;
}

std::optional<std::int32_t> ClockTimeFromText(const QString& text)
{
    if (!IsClockTimeText(text))
        return std::nullopt;
    // Both accepted forms end in a colon and two digits: in 7:05 the colon is at 1, and the result
    // is 7 * 256 + 5 = 1797.
    const qsizetype colon = text.size() - 3;
    int hour = 0;
    for (qsizetype i = 0; i < colon; ++i)
        hour = hour * 10 + DigitValue(text[i]);
    const int minute = DigitValue(text[colon + 1]) * 10 + DigitValue(text[colon + 2]);
    return (hour << kMinuteBits) + minute;
}

FieldRange ClockTimeRange() { return {0, (kLastHour << kMinuteBits) + kLastMinute, 0, Packing::HourMinute}; }

bool ClockTimeWithin(const QString& text, const FieldRange& range)
{
    const std::optional<std::int32_t> time = ClockTimeFromText(text);
    return time && *time >= range.low && *time <= range.high;
}

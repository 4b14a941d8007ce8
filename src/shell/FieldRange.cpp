/*
 * Judges a typed value against a field's bounds and words those bounds for the user, leaving the
 * check and the formatting of plain numbers to the document.
 */
#include "shell/FieldRange.h"

#include "document/Cglt30_loaderDoc.h"
#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"

namespace {

constexpr int kMinuteBits = 8;
constexpr std::int32_t kMinuteMask = 0xFF;

QString BoundText(const Cglt30_loaderDoc& doc, const FieldRange& range, std::int32_t raw)
{
    // 23:59 is held as 23 x 256 + 59 = 5947: the shift gives 23 and the mask 59. Both parts are
    // padded to two digits, so 0 shows as 00:00.
    if (range.packing == Packing::HourMinute)
        return QStringLiteral("%1:%2")
            .arg(raw >> kMinuteBits, 2, 10, QChar(u'0'))
            .arg(raw & kMinuteMask, 2, 10, QChar(u'0'));
    return QString::fromStdString(doc.ValueText(raw, range.decimals));
}

}  // namespace

FieldRange::FieldRange(std::int32_t least, std::int32_t most, std::int16_t decimalCount, Packing packedAs,
                       QString listItem)
    : low(least), high(most), decimals(decimalCount), packing(packedAs), choice(std::move(listItem))
{}

bool FieldRange::Accepts(const Cglt30_loaderDoc& doc, const QString& text) const
{
    // The check's result converts to true for a text it rejects, hence the negation.
    return !doc.CheckValueText(text.toStdString(), low, high, decimals);
}

QString FieldRange::Text(const Cglt30_loaderDoc& doc) const
{
    const QString span =
        messagebox::Text(strings::InputRangeSpan).arg(BoundText(doc, *this, low), BoundText(doc, *this, high));
    return choice.isEmpty() ? span : messagebox::Text(strings::InputRangeChoice).arg(choice, span);
}

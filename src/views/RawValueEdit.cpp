#include "views/RawValueEdit.h"

#include <limits>
#include <string>

#include "document/Cglt30_loaderDoc.h"
#include "shell/FieldAppearance.h"
#include "views/TypedNumber.h"

RawValueEdit::RawValueEdit(int maxTyped, QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    FitFieldToDigits(this, maxTyped + 1);
    LimitTyping(this, maxTyped);
}

void RawValueEdit::ShowRaw(const Cglt30_loaderDoc& document, std::int32_t raw, std::int16_t decimals)
{
    m_shownText = QString::fromStdString(document.ValueText(raw, decimals));
    m_shownRaw = raw;
    m_shownDecimals = decimals;
    setText(m_shownText);
}

std::int32_t RawValueEdit::Raw(const Cglt30_loaderDoc& document, std::int16_t decimals) const
{
    if (text() == m_shownText && decimals == m_shownDecimals)
        return m_shownRaw;
    return document.ToRaw(TypedNumber(text()), decimals);
}

bool RawValueEdit::Within(const Cglt30_loaderDoc& document, const FieldRange& range) const
{
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    if (document.CheckValueText(text().toStdString(), least, most, range.decimals))
        return false;
    const std::int32_t raw = Raw(document, range.decimals);
    return raw >= range.low && raw <= range.high;
}

std::function<bool(const QString& text, const FieldRange& range)>
RawValueEdit::RangeCheck(const Cglt30_loaderDoc& document) const
{
    return [this, &document](const QString&, const FieldRange& range) { return Within(document, range); };
}

#include "views/RawValueEdit.h"

#include <QRegularExpressionValidator>
#include <string>

#include "document/Cglt30_loaderDoc.h"
#include "shell/FieldAppearance.h"
#include "views/TypedNumber.h"

RawValueEdit::RawValueEdit(int maxTyped, QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    FitFieldToDigits(this, maxTyped + 1);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,%1}").arg(maxTyped)), this));
}

void RawValueEdit::ShowRaw(const Cglt30_loaderDoc& document, std::int32_t raw, std::int16_t decimals)
{
    const std::string format = document.ValueFormat(decimals);
    m_shownText = QString::asprintf(format.c_str(), static_cast<double>(document.FromRaw(raw, decimals)));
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

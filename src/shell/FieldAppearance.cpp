/*
 * Sets the colour, width and typing limit of checked fields. The caption's palette doubles as the
 * error state: ShowCaptionError writes the colour and CaptionShowsError reads it back.
 */
#include "shell/FieldAppearance.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <QString>
#include <QWidget>

namespace {

const QColor kErrorColour(255, 0, 0);
const QColor kNormalColour(0, 0, 0);

}  // namespace

void ShowCaptionError(QWidget* caption, bool error)
{
    // Changes a copy of the palette, so the caption's other colours survive.
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, error ? kErrorColour : kNormalColour);
    caption->setPalette(palette);
}

// Measured in the field's current font, so a later font change needs another call.
void FitFieldToDigits(QWidget* field, int characters)
{
    constexpr int kFrameAndMargins = 16;
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QString(characters, u'0')) + kFrameAndMargins);
}

void LimitTyping(QLineEdit* field, int characters)
{
    // A validator rather than a length limit: setText is not validated.
    const QRegularExpression upTo(QStringLiteral(".{0,%1}").arg(characters));
    // With 3 characters the pattern is ".{0,3}", which refuses a fourth typed one. The field owns
    // the validator as its parent.
    field->setValidator(new QRegularExpressionValidator(upTo, field));
}

bool CaptionShowsError(const QWidget* caption)
{
    return caption->palette().color(QPalette::WindowText) == kErrorColour;
}

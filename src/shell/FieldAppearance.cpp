#include "shell/FieldAppearance.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace {

const QColor kErrorColour(255, 0, 0);
const QColor kNormalColour(0, 0, 0);

}  // namespace

void ShowCaptionError(QWidget* caption, bool error)
{
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, error ? kErrorColour : kNormalColour);
    caption->setPalette(palette);
}

void FitFieldToDigits(QWidget* field, int characters)
{
    constexpr int kFrameAndMargins = 16;
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QString(characters, u'0')) + kFrameAndMargins);
}

bool CaptionShowsError(const QWidget* caption)
{
    return caption->palette().color(QPalette::WindowText) == kErrorColour;
}

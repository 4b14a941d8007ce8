/*
 * Keeps a caption's error state in its palette alone: one function sets the text colour, the other
 * compares it with the same red.
 */
#include "shell/CaptionColour.h"

#include <QColor>
#include <QPalette>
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

bool CaptionShowsError(const QWidget* caption)
{
    return caption->palette().color(QPalette::WindowText) == kErrorColour;
}

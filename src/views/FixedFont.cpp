/*
 * Builds a font that tries the string table's face first, then IPAGothic.
 */
#include "views/FixedFont.h"

#include <QStringList>

#include "resources/StringTable.h"

QFont FixedFont()
{
    QFont font;
    font.setFamilies({QString::fromUtf8(strings::LoadString(strings::FixedFontFace)), QStringLiteral("IPAGothic")});
    return font;
}

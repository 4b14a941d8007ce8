#include "views/WholeTextBox.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>

namespace {

// The line edit keeps this much space on either side of its text.
constexpr int kLineEditMargin = 2;
// Rounding between the text's measured and laid-out widths.
constexpr int kSlack = 2;

}  // namespace

WholeTextBox::WholeTextBox(QWidget* parent) : QLineEdit(parent), m_face(font()) { setReadOnly(true); }

void WholeTextBox::SetFace(const QFont& face)
{
    m_face = face;
    FitText();
}

void WholeTextBox::ShowText(const QString& text)
{
    setText(text);
    FitText();
}

void WholeTextBox::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    FitText();
}

void WholeTextBox::FitText()
{
    if (Fits(m_face)) {
        setFont(m_face);
        return;
    }
    // Scaled down in proportion, then a pixel at a time where hinting makes the
    // narrower size still a little too wide.
    QFont smaller = m_face;
    const qreal width = QFontMetricsF(m_face).horizontalAdvance(text());
    int pixels = static_cast<int>(std::floor(QFontInfo(m_face).pixelSize() * TextRoom() / width));
    for (; pixels > 1; --pixels) {
        smaller.setPixelSize(pixels);
        if (Fits(smaller))
            break;
    }
    setFont(smaller);
}

bool WholeTextBox::Fits(const QFont& font) const
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text())) + kSlack <= TextRoom();
}

int WholeTextBox::TextRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    return contents.width() - 2 * kLineEditMargin;
}

#pragma once
#include <QFont>
#include <QLineEdit>

// A read-only value box that always shows its whole text: a text too wide for
// the box in its face is drawn in a smaller size of that face instead of being
// scrolled, which would hide its first digits or its sign.
class WholeTextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit WholeTextBox(QWidget* parent = nullptr);

    // The face and size the box uses whenever the text fits in it.
    void SetFace(const QFont& face);
    void ShowText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitText();
    bool Fits(const QFont& font) const;
    int TextRoom() const;

    QFont m_face;
};

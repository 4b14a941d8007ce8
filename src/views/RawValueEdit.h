#pragma once
#include <QLineEdit>
#include <cstdint>
#include <functional>

#include "shell/FieldRange.h"

class Cglt30_loaderDoc;

// A right-aligned number edit for a raw parameter value with a decimal count.
// The document's conversions run through single precision, so reading a shown
// text back can lose a unit (0.53 gives 52); while the text is the one shown,
// the edit therefore hands back the shown raw value itself.
class RawValueEdit : public QLineEdit {
    Q_OBJECT
public:
    // Typing stops at `maxTyped` characters; a longer value from the document is
    // still shown whole, so that it is stored back unchanged.
    explicit RawValueEdit(int maxTyped, QWidget* parent = nullptr);

    void ShowRaw(const Cglt30_loaderDoc& document, std::int32_t raw, std::int16_t decimals);
    // The raw value of the text, read with the C library's atof rules when it was typed.
    std::int32_t Raw(const Cglt30_loaderDoc& document, std::int16_t decimals) const;
    // True when the text is a number with at most the range's decimals whose raw
    // value lies within it; a value as shown is judged by its own raw value.
    bool Within(const Cglt30_loaderDoc& document, const FieldRange& range) const;
    // Within, as the check that binds this edit to its view.
    std::function<bool(const QString& text, const FieldRange& range)>
    RangeCheck(const Cglt30_loaderDoc& document) const;

private:
    QString m_shownText;
    std::int32_t m_shownRaw = 0;
    std::int16_t m_shownDecimals = -1;
};

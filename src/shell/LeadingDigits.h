#pragma once
#include <QString>

// The decimal value of the text's leading digits, 0 when it starts with none.
// Large values saturate instead of overflowing; callers only compare them with
// small limits.
int LeadingDigitsValue(const QString& text);

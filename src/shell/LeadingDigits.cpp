/*
 * Reads digits up to the first other character: "12a" gives 12.
 */
#include "shell/LeadingDigits.h"

namespace {

constexpr int kSaturation = 1'000'000'000;

}  // namespace

int LeadingDigitsValue(const QString& text)
{
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Tested before multiplying: below 100,000,000 the next value is at most 999,999,999.
        if (value >= kSaturation / 10)
            return kSaturation;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

#pragma once
#include <QString>

// The integer the C library's atoi reads from the text (leading white space, an
// optional sign, the digits up to the first other character, 0 when there are
// none), saturated at the int range instead of overflowing.
int AtoiValue(const QString& text);

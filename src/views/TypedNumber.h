#pragma once

class QString;

// A typed number read by the C library's atof rules (leading blanks skipped,
// the longest number at the start taken, 0 when there is none), but with a
// decimal point whatever the locale. Beyond the single-precision range it
// saturates; the caller's ToRaw saturates in turn.
float TypedNumber(const QString& text);

#pragma once
#include <QString>
#include <cstdint>
#include <optional>

#include "shell/FieldRange.h"

// A time of day as the meter packs it (hour x 256 + minute) and as the user
// types it: H:MM or HH:MM, from 0:00 up to 23:59.

// "HH:MM" with both parts in two digits at least; a damaged value shows whole.
QString ClockTimeToText(std::int32_t packed);

// True for H:MM or HH:MM within 0:00..23:59; any other text is not a time.
bool IsClockTimeText(const QString& text);

// The packed value of a valid text; nothing for a text that is not a time.
std::optional<std::int32_t> ClockTimeFromText(const QString& text);

// Every time of day, 00:00 to 23:59, the range of a time edit.
FieldRange ClockTimeRange();

// The check of a time edit: a time text within the range.
bool ClockTimeWithin(const QString& text, const FieldRange& range);

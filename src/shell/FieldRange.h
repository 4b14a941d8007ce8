#pragma once
#include <QString>
#include <cstdint>

#include "document/ParameterList.h"

class Cglt30_loaderDoc;

// What a checked field takes: the raw bounds its check judges it by, and how
// the user types them, so that the message and the tool tip of a field in
// error name exactly the range that marked it.
struct FieldRange {
    FieldRange(std::int32_t least, std::int32_t most, std::int16_t decimalCount = 0, Packing packedAs = Packing::None,
               QString listItem = {});

    std::int32_t low;
    std::int32_t high;
    // As the document counts them: 99 is its decimal point.
    std::int16_t decimals;
    // A clock time's bounds are hour x 256 + minute.
    Packing packing;
    // A list item the field takes besides its numbers (a delay's "off").
    QString choice;

    // True for a number text with at most `decimals` decimals within the bounds.
    bool Accepts(const Cglt30_loaderDoc& doc, const QString& text) const;
    // "0.01～20.00", "00:00～23:59", "off または 0.0～1000.0".
    QString Text(const Cglt30_loaderDoc& doc) const;
};

#pragma once
#include <cstdint>

#include "document/Cglt30_loaderDoc.h"
#include "monitor/MonitorSession.h"

// A reading of the document with numbers of every decimal count, a negative
// one, and an under- and an overrange marker, as the outputs' tests need.
inline DocumentReading SampleReading(Cglt30_loaderDoc& document, bool ok, std::uint32_t unit = 0)
{
    DocumentReading reading;
    reading.document = &document;
    reading.ok = ok;
    reading.unit = unit;
    reading.texts = MonitorTexts{.co2 = "466.641",
                                 .energy = "1234.5",
                                 .activePower = "12.34",
                                 .reactivePower = "-1.20",
                                 .current = {"10.500", "LLLL", "0"},
                                 .voltage = {"200.1", "200.3", "HHHH"},
                                 .powerFactor = "0.98",
                                 .frequency = "50.0"};
    return reading;
}

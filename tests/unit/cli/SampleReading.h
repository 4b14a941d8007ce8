#pragma once
#include <cstdint>

#include "monitor/MonitorSession.h"
#include "monitor/MonitoredMeter.h"

// A reading of the meter with numbers of every decimal count, a negative
// one, and an under- and an overrange marker, as the outputs' tests need.
inline MeterReading SampleReading(const MonitoredMeter& meter, bool ok, std::uint32_t unit = 0)
{
    MeterReading reading;
    reading.meter = &meter;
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

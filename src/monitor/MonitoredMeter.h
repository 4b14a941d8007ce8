#pragma once
#include <cstdint>
#include <string>

#include "document/ValueScale.h"

class Cglt30_loaderDoc;

// What monitoring reads of one meter's settings: where it is, what its
// monitor file is named after, and how its readings are scaled.
struct MonitoredMeter {
    std::int32_t address = 0;  // only the low byte goes on the line
    std::string name;          // names the monitor file
    // The decimal point of the currents; the currents' decimal count for a
    // meter that cannot tell its own, and what the decimal count 99 stands for.
    ValueScale scale;
    int powerDecimals = 0;  // the powers' decimal count for a meter that cannot tell its own
    std::int32_t co2Coefficient = 0;  // kg per kWh, 3 decimals

    static MonitoredMeter Of(const Cglt30_loaderDoc& document);
    // A meter with the settings of a new document.
    static MonitoredMeter WithDefaults(std::int32_t address, std::string name = {});
};

#pragma once
#include <QString>

#include "line/LineReading.h"
#include "operations/LineScan.h"

// One meter of the line as its row in the line window shows it: what the scan
// found, the document open for it, and how the window's current job goes.
struct LineMeter {
    int address = 0;
    LineScan::Answer answer{LineScan::Answer::Kind::Status, false, {}, 0};
    QString document;  // the title of the document window open for it, empty when none
    QString progress;  // the current job's step for this meter
    QString result;    // how the last job ended for this meter
    LineReading reading;  // while the window monitors the meter
    QString details;   // what lies behind the result: a comparison's differences, a failure's cause
};

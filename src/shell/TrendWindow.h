#pragma once
#include <QDialog>
#include <QString>
#include <functional>

#include "monitor/TrendValues.h"

// One reading as the trend of a frame receives it.
struct TrendReading {
    bool ok = false;
    int unit = 0;          // 0 = kWh, else MWh
    float energy = 0.0F;   // the integrated energy; not used for a failed reading
    QString timeLabel;     // hh:mm:ss of the tick
    TrendValues values;    // not used for a failed reading
};

// The modeless window of a document's frame that plots the integrated energy,
// the active power, the currents or the voltages of the last readings. Lives in
// the views library; the frame reaches it through here.
class TrendWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Picks the range for the reading, adds it as the newest point and shows the
    // time labels. A failed reading adds an empty point (the curve has a gap) and
    // keeps the range.
    virtual void AddReading(const TrendReading& reading) = 0;
    // Empties the curve; the range and its texts stay.
    virtual void Reset() = 0;
};

// The views library registers the window at start-up; without it frames have no trend window.
using TrendWindowCreator = std::function<TrendWindow*(QWidget* parent)>;
void RegisterTrendWindow(TrendWindowCreator creator);
TrendWindow* CreateTrendWindow(QWidget* parent);

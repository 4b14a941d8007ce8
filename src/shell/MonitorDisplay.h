#pragma once
#include <QString>

#include "document/MonitorTexts.h"

class TrendWindow;

// What monitor processing tells the view that shows a document's live values.
class MonitorDisplay {
public:
    // One reading of the document's meter: the texts and the energy caption.
    virtual void ShowReading(const MonitorTexts& texts, const QString& caption) = 0;
    // The frame's trend window, which the view's graph button shows and hides; may be nullptr.
    virtual void SetTrendWindow(TrendWindow* window) = 0;
    // Running: the coefficient cannot be edited and the graph button works; idle: the reverse.
    virtual void SetMonitoringState(bool running) = 0;
    // Monitoring has stopped: the energy and power boxes empty at once, the
    // indicator blank; the other boxes follow with the view's own refresh.
    virtual void ClearReading() = 0;

protected:
    ~MonitorDisplay() = default;
};

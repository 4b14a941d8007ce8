#pragma once
#include <vector>

#include "shell/CGlt30FormView.h"
#include "shell/MonitorDisplay.h"

class QLabel;
class QPushButton;
class RawValueEdit;
class WholeTextBox;

// The monitor view: the last reading of the document's meter as monitor
// processing delivers it, the CO2 emission coefficient, which can be edited
// only while monitoring is off, and the button that shows or hides the frame's
// trend window, which works only while monitoring runs.
//
// Each control's object name is its id: the value boxes 1047 (CO2), 1191
// (energy), 1189 and 1190 (active and reactive power), 1239..1241 (currents R,
// S, T), 1242..1244 (voltages), 1046 (power factor), 1246 (frequency); the
// indicator 1185, the energy caption 1181, the coefficient 1048 with its
// caption 1252, the graph button 1253.
class CMonitorView : public CGlt30FormView, public MonitorDisplay {
    Q_OBJECT
public:
    static constexpr std::uint32_t kCoefficientError = 0x01;
    // After a stop, the boxes that do not empty at once follow this much later.
    static constexpr int kRefreshPeriodMs = 200;

    explicit CMonitorView(Cglt30_loaderDoc* document, QWidget* parent = nullptr);
    ~CMonitorView() override;

    void OnInitialUpdate() override;
    void ShowFromDocument() override;
    // A coefficient in error is never stored: the document keeps its own.
    void StoreToDocument() override;

    void SetTrendWindow(TrendWindow* window) override { m_trend = window; }
    void ShowReading(const MonitorTexts& texts, const QString& caption) override;
    void SetMonitoringState(bool running) override;
    void ClearReading() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateCoefficientEdit();
    // Rewrites only the boxes whose text differs.
    void ShowTexts(const MonitorTexts& texts);
    void EmptyAfterStop();
    void OnCoefficientLeft();
    void OnGraphClicked();

    std::vector<WholeTextBox*> m_valueBoxes;  // in the order of the view's table
    QLabel* m_indicator = nullptr;
    QLabel* m_energyCaption = nullptr;
    QLabel* m_coefficientCaption = nullptr;
    RawValueEdit* m_coefficient = nullptr;
    QPushButton* m_graph = nullptr;
    bool m_monitoring = false;  // as monitor processing last told
    TrendWindow* m_trend = nullptr;
};

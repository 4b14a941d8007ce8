#pragma once
#include <QTimer>
#include <memory>

#include "shell/TrendWindow.h"

class QLabel;
class TrendGraph;
class TrendPlotArea;

// The trend window of a document's frame: the integrated energy of the last 556
// readings as a red line on a black plot, the bounds of its range on the left and
// the times of the oldest and the newest point below.
class CTrendGraphDlg : public TrendWindow {
    Q_OBJECT
public:
    explicit CTrendGraphDlg(QWidget* parent = nullptr);
    ~CTrendGraphDlg() override;

    void AddReading(const TrendReading& reading) override;
    void Reset() override;

    // Takes the band of the latest value as the range and shows its bounds and
    // the unit (0 = kWh, else MWh).
    void SetRange(int unit, float latest);
    void UpdateTimeLabels();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void ShowUnit(int unit);
    void OnRefreshTimer();

    std::unique_ptr<TrendGraph> m_pGraph;
    TrendPlotArea* m_plot = nullptr;
    QLabel* m_maxText = nullptr;
    QLabel* m_minText = nullptr;
    QLabel* m_startTime = nullptr;
    QLabel* m_endTime = nullptr;
    QLabel* m_unitCaption = nullptr;
    QTimer m_refreshTimer;
};

#pragma once
#include <QTimer>
#include <array>
#include <memory>

#include "shell/TrendWindow.h"

class QComboBox;
class QLabel;
class QStackedWidget;
class QWidget;
class TrendGraph;
class TrendPlotArea;
class TrendTimeAxis;
class TrendValueAxis;

// The trend window of a document's frame: one quantity of the last 556 readings
// on a black plot (the integrated energy in fixed bands, or the active power, the
// three currents or the three voltages on a scale that follows them), the range
// on the left and the times under the plot.
class CTrendGraphDlg : public TrendWindow {
    Q_OBJECT
public:
    // The quantities in the order of the window's choice.
    enum class Quantity { Energy, ActivePower, Current, Voltage };

    explicit CTrendGraphDlg(QWidget* parent = nullptr);
    ~CTrendGraphDlg() override;

    void AddReading(const TrendReading& reading) override;
    void Reset() override;

    // Takes the band of the latest value as the range and shows its bounds and
    // the unit (0 = kWh, else MWh).
    void SetRange(int unit, float latest);
    void UpdateTimeLabels();

    // Shows the quantity's graph; all of them are kept up to date.
    void ShowQuantity(Quantity quantity);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static constexpr std::size_t kMeasurements = 3;  // the quantities besides the energy

    void BuildControls();
    QWidget* BuildEnergyBounds();
    QWidget* BuildLegend();
    void AddMeasurements(const TrendReading& reading);
    // Fits the measurement's scale to the values its graph holds.
    void FitScale(std::size_t measurement);
    TrendGraph& GraphOf(Quantity quantity) const;
    void ShowCaptions();
    void ShowUnit(int unit);

    std::unique_ptr<TrendGraph> m_pGraph;  // the energy
    std::array<std::unique_ptr<TrendGraph>, kMeasurements> m_measurementGraphs;
    Quantity m_quantity = Quantity::Energy;
    int m_energyUnit = 0;
    TrendPlotArea* m_plot = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_axisUnit = nullptr;
    QStackedWidget* m_valueAxes = nullptr;
    TrendValueAxis* m_valueAxis = nullptr;
    TrendTimeAxis* m_timeAxis = nullptr;
    QLabel* m_maxText = nullptr;
    QLabel* m_minText = nullptr;
    QLabel* m_unitCaption = nullptr;
    QWidget* m_legend = nullptr;
    QComboBox* m_choice = nullptr;
};

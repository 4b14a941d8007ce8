#include "views/CTrendGraphDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <algorithm>
#include <array>
#include <optional>

#include "monitor/TrendGraph.h"
#include "monitor/TrendRange.h"
#include "monitor/TrendScale.h"
#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"
#include "views/FixedFont.h"
#include "views/TrendPlotArea.h"
#include "views/TrendTimeAxis.h"
#include "views/TrendValueAxis.h"

namespace {

constexpr std::size_t kPoints = 556;
constexpr std::int32_t kScale = 1000;
constexpr int kTitlePoints = 20;
// 408 × 151 dialog units of the window's template, at the usual base units.
constexpr QSize kPlotSize(612, 245);

using messagebox::Text;

// The quantities besides the energy, in the order of the window's choice.
struct Measurement {
    strings::Id name;
    const char* unit;
    std::size_t series;  // one per phase
};
constexpr std::array<Measurement, 3> kMeasurementKinds{{
    {strings::TrendActivePower, "kW", 1},
    {strings::TrendCurrent, "A", 3},
    {strings::TrendVoltage, "V", 3},
}};
constexpr std::array<TrendColour, 3> kPhaseColours{{{255, 0, 0}, {255, 255, 0}, {0, 170, 255}}};
constexpr std::array<strings::Id, 3> kPhaseNames{strings::TrendPhaseR, strings::TrendPhaseS, strings::TrendPhaseT};

std::size_t IndexOf(CTrendGraphDlg::Quantity quantity) { return static_cast<std::size_t>(quantity); }

// The measurement's values of a good reading, one per series; none for an empty point.
std::array<std::optional<float>, 3> ValuesOf(const TrendValues& values, std::size_t measurement)
{
    if (measurement == 0)
        return {values.activePower, std::nullopt, std::nullopt};
    return measurement == 1 ? values.current : values.voltage;
}

QString NameOf(CTrendGraphDlg::Quantity quantity)
{
    return quantity == CTrendGraphDlg::Quantity::Energy ? Text(strings::TrendEnergy)
                                                        : Text(kMeasurementKinds[IndexOf(quantity) - 1].name);
}

// A black plot with a grey frame and a teal grid; series s in the colour of phase s.
std::unique_ptr<TrendGraph> NewGraph(std::size_t seriesCount)
{
    auto graph = std::make_unique<TrendGraph>();
    graph->SetBackgroundColour({0, 0, 0});
    graph->SetFrameColour({150, 150, 150});
    graph->SetGridColour({0, 100, 100});
    for (std::size_t series = 0; series < seriesCount; ++series)
        graph->SetSeriesColour(series, kPhaseColours[series]);
    graph->Init(kScale, kPoints, seriesCount);
    return graph;
}

QFont TitleFont()
{
    QFont font = FixedFont();
    font.setPointSize(kTitlePoints);
    return font;
}

QLabel* NewLabel(const QString& text, const char* name = "", Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

void SetTextColour(QWidget* widget, Qt::GlobalColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

}  // namespace

CTrendGraphDlg::CTrendGraphDlg(QWidget* parent) : TrendWindow(parent), m_pGraph(NewGraph(1))
{
    setWindowTitle(Text(strings::TrendCaption));
    for (std::size_t measurement = 0; measurement < kMeasurementKinds.size(); ++measurement)
        m_measurementGraphs[measurement] = NewGraph(kMeasurementKinds[measurement].series);
    BuildControls();
    SetRange(0, 0.0F);
    for (std::size_t measurement = 0; measurement < kMeasurementKinds.size(); ++measurement)
        FitScale(measurement);
    ShowQuantity(Quantity::Energy);
}

CTrendGraphDlg::~CTrendGraphDlg() = default;

void CTrendGraphDlg::BuildControls()
{
    SetTextColour(this, Qt::black);
    m_title = NewLabel(QString(), "title", Qt::AlignHCenter);
    m_title->setFont(TitleFont());
    m_axisUnit = NewLabel(QString(), "axisUnit");
    m_axisUnit->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    m_plot = new TrendPlotArea(*m_pGraph);
    m_plot->setObjectName(QStringLiteral("plot"));
    m_plot->setFixedSize(kPlotSize);
    m_valueAxis = new TrendValueAxis(*m_plot);
    m_valueAxis->setObjectName(QStringLiteral("valueAxis"));
    m_valueAxes = new QStackedWidget;
    m_valueAxes->addWidget(BuildEnergyBounds());
    m_valueAxes->addWidget(m_valueAxis);
    m_timeAxis = new TrendTimeAxis(*m_plot, *m_pGraph);
    m_timeAxis->setObjectName(QStringLiteral("timeAxis"));
    m_unitCaption = NewLabel(QString(), "unitCaption");
    SetTextColour(m_unitCaption, Qt::red);
    m_choice = new QComboBox;
    m_choice->setObjectName(QStringLiteral("quantity"));
    m_choice->addItem(Text(strings::TrendEnergy));
    for (const Measurement& measurement : kMeasurementKinds)
        m_choice->addItem(Text(measurement.name));
    connect(m_choice, &QComboBox::currentIndexChanged, this,
            [this](int index) { ShowQuantity(static_cast<Quantity>(index)); });
    // Enter must not press OK: the window closes only by OK or its close command.
    auto* ok = new QPushButton(Text(strings::OkButton));
    ok->setObjectName(QStringLiteral("ok"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_unitCaption);
    bottom->addStretch();
    bottom->addWidget(BuildLegend());
    bottom->addStretch();
    bottom->addWidget(NewLabel(Text(strings::TrendShow)));
    bottom->addWidget(m_choice);
    bottom->addWidget(ok);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_axisUnit, 0, 0);
    layout->addWidget(m_title, 0, 1);
    layout->addWidget(m_valueAxes, 1, 0);
    layout->addWidget(m_plot, 1, 1);
    layout->addWidget(m_timeAxis, 2, 0, 1, 2);
    layout->addLayout(bottom, 3, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The bounds of the energy's band at the top and the bottom of the plot.
QWidget* CTrendGraphDlg::BuildEnergyBounds()
{
    m_maxText = NewLabel(Text(strings::TrendMax), "maxText", Qt::AlignRight);
    m_minText = NewLabel(Text(strings::TrendMin), "minText", Qt::AlignRight);
    auto* page = new QWidget;
    auto* bounds = new QVBoxLayout(page);
    bounds->setContentsMargins(0, 0, 0, 0);
    bounds->addWidget(m_maxText);
    bounds->addStretch();
    bounds->addWidget(NewLabel(Text(strings::TrendEnergy)));
    bounds->addStretch();
    bounds->addWidget(m_minText);
    return page;
}

// The phases' colours, on the plot's black.
QWidget* CTrendGraphDlg::BuildLegend()
{
    m_legend = new QWidget;
    m_legend->setObjectName(QStringLiteral("legend"));
    m_legend->setAutoFillBackground(true);
    QPalette palette = m_legend->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_legend->setPalette(palette);
    auto* phases = new QHBoxLayout(m_legend);
    for (std::size_t phase = 0; phase < kPhaseNames.size(); ++phase) {
        QLabel* label = NewLabel(Text(kPhaseNames[phase]));
        label->setObjectName(QStringLiteral("legend%1").arg(phase));
        QPalette text = label->palette();
        const TrendColour colour = kPhaseColours[phase];
        text.setColor(QPalette::WindowText, QColor(colour.red, colour.green, colour.blue));
        label->setPalette(text);
        phases->addWidget(label);
    }
    return m_legend;
}

// A failed reading has no energy: it keeps the range and leaves a gap in the curve.
void CTrendGraphDlg::AddReading(const TrendReading& reading)
{
    // The band is set from this reading before it joins the curve; after a failed one the caption
    // falls back to kWh.
    if (reading.ok)
        SetRange(reading.unit, reading.energy);
    else
        ShowUnit(0);
    // A point is added for a failed reading too, here and in AddMeasurements, so the four graphs
    // stay in step, label for label.
    m_pGraph->AddSample(0, reading.ok ? reading.energy : TrendGraph::kNoSample, reading.timeLabel.toStdString());
    AddMeasurements(reading);
    m_plot->Redraw();
    UpdateTimeLabels();
}

void CTrendGraphDlg::Reset()
{
    m_pGraph->Reset();
    for (std::size_t measurement = 0; measurement < kMeasurementKinds.size(); ++measurement) {
        m_measurementGraphs[measurement]->Reset();
        FitScale(measurement);
    }
    m_plot->Redraw();
    m_timeAxis->Refresh();
}

void CTrendGraphDlg::ShowQuantity(Quantity quantity)
{
    m_quantity = quantity;
    m_choice->setCurrentIndex(static_cast<int>(quantity));
    m_plot->SetGraph(GraphOf(quantity));
    m_timeAxis->SetGraph(GraphOf(quantity));
    const bool energy = quantity == Quantity::Energy;
    m_valueAxes->setCurrentIndex(energy ? 0 : 1);
    if (!energy)
        FitScale(IndexOf(quantity) - 1);
    m_legend->setVisible(!energy && kMeasurementKinds[IndexOf(quantity) - 1].series > 1);
    ShowCaptions();
    m_plot->Redraw();  // in the scale just fitted
}

// An empty point where the reading failed or a phase was out of range.
void CTrendGraphDlg::AddMeasurements(const TrendReading& reading)
{
    const std::string label = reading.timeLabel.toStdString();
    for (std::size_t measurement = 0; measurement < kMeasurementKinds.size(); ++measurement) {
        const std::array<std::optional<float>, 3> values = ValuesOf(reading.values, measurement);
        std::vector<float> point;
        // Each series gets a value, so a missing phase leaves a gap in its own curve alone:
        // currents of 12, none and 11 give {12, kNoSample, 11}. Nothing is taken from a failed
        // reading, whatever its values hold.
        for (std::size_t series = 0; series < kMeasurementKinds[measurement].series; ++series)
            point.push_back(reading.ok && values[series] ? *values[series] : TrendGraph::kNoSample);
        m_measurementGraphs[measurement]->AddPoint(point, label);
        FitScale(measurement);
    }
}

// Scans all the samples the graph holds on every call, so the scale owes nothing to earlier fits.
// With no samples, or only gaps, it is fitted to 0..0.
void CTrendGraphDlg::FitScale(std::size_t measurement)
{
    TrendGraph& graph = *m_measurementGraphs[measurement];
    float low = 0.0F;
    float high = 0.0F;
    bool any = false;
    for (std::size_t series = 0; series < kMeasurementKinds[measurement].series; ++series) {
        for (float value : graph.RawValues(series)) {
            // The marker for a gap is no measured value and must not count towards the scale.
            if (value == TrendGraph::kNoSample)
                continue;
            // The first sample replaces the initial 0: voltages of 98 and 102 give 98..102, where
            // a plain minimum would give 0..102.
            low = any ? std::min(low, value) : value;
            high = any ? std::max(high, value) : value;
            any = true;
        }
    }
    const TrendScale scale = TrendScaleFor(low, high);
    graph.SetBounds(scale.min, scale.max);
    graph.SetValueTicks(scale.ticks);
    // Each graph gets its own bounds, but the one axis takes only those of the graph on display:
    // the voltage, measurement 2, is Quantity 3.
    if (IndexOf(m_quantity) == measurement + 1)
        m_valueAxis->SetScale(scale);
}

TrendGraph& CTrendGraphDlg::GraphOf(Quantity quantity) const
{
    return quantity == Quantity::Energy ? *m_pGraph : *m_measurementGraphs[IndexOf(quantity) - 1];
}

void CTrendGraphDlg::SetRange(int unit, float latest)
{
    // Bounds and texts come from the same range, so the labels match the edges of the plot. Only
    // the latest value counts, not the curve's history.
    const TrendRange range = TrendRangeFor(latest);
    m_maxText->setText(QString::fromStdString(range.maxText));
    m_minText->setText(QString::fromStdString(range.minText));
    m_pGraph->SetBounds(range.min, range.max);
    ShowUnit(unit);
}

void CTrendGraphDlg::UpdateTimeLabels()
{
    m_timeAxis->ShowTimes(QString::fromStdString(m_pGraph->FirstLabel()),
                          QString::fromStdString(m_pGraph->LastLabel()));
}

// Escape does not cancel this window (and, with no default button, Enter does not accept it).
void CTrendGraphDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        event->ignore();
    else
        TrendWindow::keyPressEvent(event);
}

void CTrendGraphDlg::ShowUnit(int unit)
{
    // Kept even while another quantity is shown, for ShowCaptions to use when the energy comes
    // back; 0 means kWh, any other value MWh.
    m_energyUnit = unit;
    ShowCaptions();
}

void CTrendGraphDlg::ShowCaptions()
{
    const QString name = NameOf(m_quantity);
    m_title->setText(Text(strings::TrendTitle).arg(name));
    if (m_quantity == Quantity::Energy) {
        m_axisUnit->clear();
        m_unitCaption->setText(Text(m_energyUnit != 0 ? strings::TrendEnergyMwh : strings::TrendEnergyKwh));
        return;
    }
    const QString unit = QString::fromUtf8(kMeasurementKinds[IndexOf(m_quantity) - 1].unit);
    m_axisUnit->setText(Text(strings::TrendAxisUnit).arg(unit));
    m_unitCaption->setText(Text(strings::TrendUnitCaption).arg(name, unit));
}

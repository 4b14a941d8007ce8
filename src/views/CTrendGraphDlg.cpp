#include "views/CTrendGraphDlg.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "monitor/TrendGraph.h"
#include "monitor/TrendRange.h"
#include "views/FixedFont.h"
#include "views/TrendPlotArea.h"

namespace {

constexpr std::size_t kPoints = 556;
constexpr std::int32_t kScale = 1000;
constexpr int kFirstRefreshMs = 1000;
constexpr int kRefreshMs = 100;
constexpr int kTitlePoints = 20;
// 408 × 151 dialog units of the window's template, at the usual base units.
constexpr QSize kPlotSize(612, 245);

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

CTrendGraphDlg::CTrendGraphDlg(QWidget* parent) : TrendWindow(parent), m_pGraph(std::make_unique<TrendGraph>())
{
    setWindowTitle(QStringLiteral("トレンドグラフ"));
    m_pGraph->SetBackgroundColour({0, 0, 0});
    m_pGraph->SetFrameColour({150, 150, 150});
    m_pGraph->SetGridColour({0, 100, 100});
    m_pGraph->SetSeriesColour(0, {255, 0, 0});
    m_pGraph->Init(kScale, kPoints, 1);
    BuildControls();
    SetRange(0, 0.0F);

    // The plot is redrawn a second after the window is made, then ten times a
    // second, shown or not.
    connect(&m_refreshTimer, &QTimer::timeout, this, &CTrendGraphDlg::OnRefreshTimer);
    m_refreshTimer.start(kFirstRefreshMs);
}

CTrendGraphDlg::~CTrendGraphDlg() = default;

void CTrendGraphDlg::BuildControls()
{
    SetTextColour(this, Qt::black);
    auto* title = NewLabel(QStringLiteral("積算電力トレンドグラフ"), "title", Qt::AlignHCenter);
    title->setFont(TitleFont());
    m_plot = new TrendPlotArea(*m_pGraph);
    m_plot->setObjectName(QStringLiteral("plot"));
    m_plot->setFixedSize(kPlotSize);
    m_maxText = NewLabel(QStringLiteral("MAX"), "maxText", Qt::AlignRight);
    m_minText = NewLabel(QStringLiteral("MIN"), "minText", Qt::AlignRight);
    m_startTime = NewLabel(QStringLiteral("00:00:00"), "startTime");
    m_endTime = NewLabel(QStringLiteral("00:00:00"), "endTime");
    m_unitCaption = NewLabel(QString(), "unitCaption");
    SetTextColour(m_unitCaption, Qt::red);
    // Enter must not press OK: the window closes only by OK or its close command.
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("ok"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);

    auto* bounds = new QVBoxLayout;
    bounds->addWidget(m_maxText);
    bounds->addStretch();
    bounds->addWidget(NewLabel(QStringLiteral("積算電力")));
    bounds->addStretch();
    bounds->addWidget(m_minText);
    auto* times = new QHBoxLayout;
    times->addWidget(m_startTime);
    times->addStretch();
    times->addWidget(NewLabel(QStringLiteral("時　間")));
    times->addStretch();
    times->addWidget(m_endTime);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_unitCaption);
    bottom->addStretch();
    bottom->addWidget(ok);

    auto* layout = new QGridLayout(this);
    layout->addWidget(title, 0, 1);
    layout->addLayout(bounds, 1, 0);
    layout->addWidget(m_plot, 1, 1);
    layout->addLayout(times, 2, 1);
    layout->addLayout(bottom, 3, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// A failed reading has no energy: it keeps the range and leaves a gap in the curve.
void CTrendGraphDlg::AddReading(const TrendReading& reading)
{
    if (reading.ok)
        SetRange(reading.unit, reading.energy);
    else
        ShowUnit(0);
    m_pGraph->AddSample(0, reading.ok ? reading.energy : TrendGraph::kNoSample, reading.timeLabel.toStdString());
    m_plot->Redraw();
    UpdateTimeLabels();
}

void CTrendGraphDlg::Reset()
{
    m_pGraph->Reset();
    m_plot->Redraw();
}

void CTrendGraphDlg::SetRange(int unit, float latest)
{
    const TrendRange range = TrendRangeFor(latest);
    m_maxText->setText(QString::fromStdString(range.maxText));
    m_minText->setText(QString::fromStdString(range.minText));
    m_pGraph->SetBounds(range.min, range.max);
    ShowUnit(unit);
}

void CTrendGraphDlg::UpdateTimeLabels()
{
    m_startTime->setText(QString::fromStdString(m_pGraph->FirstLabel()));
    m_endTime->setText(QString::fromStdString(m_pGraph->LastLabel()));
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
    m_unitCaption->setText(unit != 0 ? QStringLiteral("< 積算電力 ( MWh ) >") : QStringLiteral("< 積算電力 ( kWh ) >"));
}

void CTrendGraphDlg::OnRefreshTimer()
{
    m_plot->Redraw();
    m_refreshTimer.start(kRefreshMs);
}

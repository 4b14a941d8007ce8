/*
 * Exercises the trend window from outside, through its named child widgets and the readings handed
 * to AddReading. Each test starts on a freshly shown window, feeds it readings, then compares
 * label texts, pixels of the grabbed plot or the picture the plot area draws from. Energy, the
 * first quantity, is checked on fixed bands with a middle line; the other quantities are checked
 * on a scale derived from their readings. The later tests compare widget positions along the time
 * axis and the ways the window may be hidden.
 */
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTime>
#include <memory>

#include "monitor/TrendScale.h"
#include "views/CTrendGraphDlg.h"
#include "views/SettingsViews.h"
#include "views/TrendPlotArea.h"
#include "views/TrendTimeAxis.h"
#include "views/TrendValueAxis.h"

namespace {

// Pixels are compared with these colours exactly, so a smoothed or blended line would not be
// found. Red is also the colour of the first curve in the picture.
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kFrame = qRgb(150, 150, 150);
constexpr QRgb kGrid = qRgb(0, 100, 100);
constexpr QRgb kRed = qRgb(255, 0, 0);

// The 612 × 245 plot: the first vertical grid line is column 61, the middle line
// row 123; a value v of the 0..9.9999 band lies on row 245 - trunc(trunc(v / 9.9999
// × 1000) × 0.245), 3.3 on row 165 and 50 of the 10..99.999 band on row 137.
constexpr int kGridColumn = 61;
// Worked for the two values: 3.3 gives 330, × 0.245 = 80, so row 165. For 50 the band start is
// taken off first: 40 / 89.999 × 1000 = 444, × 0.245 = 108, so row 137.
constexpr int kMiddleRow = 123;
constexpr int kRowOf3_3 = 165;
constexpr int kRowOf50 = 137;

// Pads to two digits, 5 giving "10:00:05". There is no carry into minutes, so tests with more than
// 60 readings count with QTime instead.
QString Time(int second) { return QStringLiteral("10:00:%1").arg(second, 2, 10, QLatin1Char('0')); }

bool HasRed(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == kRed)
                return true;
        }
    }
    return false;
}

// Columns of a row drawn red.
QList<int> RedColumns(const QImage& image, int row)
{
    // Columns are gathered from left to right, so first() and last() are the two ends of the curve
    // on that row. Both need a list that is not empty, which callers verify beforehand.
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, row) == kRed)
            columns.append(x);
    }
    return columns;
}

}  // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each row of a _data slot.
class CTrendGraphDlgTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CTrendGraphDlg> m_dlg;

    // Looks a control up by object name and type. A missing one ends the whole run through qFatal,
    // so callers use the pointer without a null check.
    template <typename Widget>
    Widget* Find(const char* name) const
    {
        auto* widget = m_dlg->findChild<Widget*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QString Text(const char* name) const { return Find<QLabel>(name)->text(); }
    // grab() renders the widget at the moment of the call, so no test has to wait for a paint
    // event after adding readings.
    QImage Plot() const { return Find<QWidget>("plot")->grab().toImage(); }

    // Unit 0 is captioned kWh and unit 1 MWh. The other quantities stay empty in these readings.
    void Add(float energy, int second, int unit = 0) { m_dlg->AddReading({true, unit, energy, Time(second), {}}); }
    // The failed reading carries unit 0 and no energy, but still has a time.
    void AddFailed(int second) { m_dlg->AddReading({false, 0, 0.0F, Time(second), {}}); }
    // A reading of all quantities: power p, currents around 10 A, voltages
    // around 200 V; phase T of the currents out of range.
    void AddMeasured(float power, int second)
    {
        // The lowest and highest values here are the ranges expected by the scale test: 10.4 to
        // 10.5 for the currents, 199.8 to 200.3 for the voltages. Changing one means changing its
        // data row too.
        const TrendValues values{power, {10.5F, 10.4F, std::nullopt}, {200.1F, 200.3F, 199.8F}};
        m_dlg->AddReading({true, 0, 5.0F, Time(second), values});
    }
    const TrendPicture& Picture() const { return Find<TrendPlotArea>("plot")->Picture(); }
    // Goes through the combo box as a user would. Qt signals a change of index only when it
    // differs, so choosing the current quantity again triggers nothing.
    void Choose(int index) { Find<QComboBox>("quantity")->setCurrentIndex(index); }

private slots:
    void init()
    {
        m_dlg = std::make_unique<CTrendGraphDlg>();
        m_dlg->show();
        // isVisible() and the geometry checks need a window that is really up, so the test stops
        // here if it never becomes exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }
    void cleanup() { m_dlg.reset(); }

    void isTheFramesTrendWindow()
    {
        RegisterSettingsViews();
        // The window has no parent, so the unique_ptr is its owner. The cast proves which concrete
        // class the factory function delivers after registration.
        const std::unique_ptr<TrendWindow> window(CreateTrendWindow(nullptr));
        QVERIFY(qobject_cast<CTrendGraphDlg*>(window.get()));
    }

    void emptyPlotShowsGridAndMiddleLine()
    {
        QCOMPARE(Text("minText"), QStringLiteral("0.0000"));
        QCOMPARE(Text("maxText"), QStringLiteral("9.9999"));
        QCOMPARE(Text("startTime"), QStringLiteral("00:00:00"));
        QCOMPARE(Text("endTime"), QStringLiteral("00:00:00"));
        QCOMPARE(Text("unitCaption"), QStringLiteral("< 積算電力 ( kWh ) >"));
        const QImage plot = Plot();
        QCOMPARE(plot.size(), QSize(612, 245));
        // The probes avoid each other's lines: column 30 lies left of the first vertical grid
        // line, row 10 is free of horizontal ones, and column 0 is the frame.
        QCOMPARE(plot.pixel(30, 10), kBlack);
        QCOMPARE(plot.pixel(0, 60), kFrame);
        QCOMPARE(plot.pixel(kGridColumn, 60), kGrid);
        QCOMPARE(plot.pixel(30, kMiddleRow), kFrame);
        QVERIFY(!HasRed(plot));
    }

    void samplesDrawTheCurveAndSetTheTimes()
    {
        // Ten equal readings form a flat line at the right end of the plot. The first is point 546
        // of 0 to 555, at x = 546 × 612 / 555 = 602, hence a start beyond 590 and an end in the
        // last column, 611.
        for (int second = 0; second < 10; ++second)
            Add(3.3F, second);
        QCOMPARE(Text("startTime"), Time(0));
        QCOMPARE(Text("endTime"), Time(9));
        const QList<int> red = RedColumns(Plot(), kRowOf3_3);
        QVERIFY(!red.isEmpty());
        QVERIFY(red.first() > 590);
        QCOMPARE(red.last(), 611);
    }

    void unitAndRangeFollowTheReading()
    {
        // 50 does not fit the 0 to 9.9999 band, so the next one is taken. The unit comes from the
        // reading and has no part in choosing the band.
        Add(50.0F, 0, 1);
        QCOMPARE(Text("minText"), QStringLiteral("10.000"));
        QCOMPARE(Text("maxText"), QStringLiteral("99.999"));
        QCOMPARE(Text("unitCaption"), QStringLiteral("< 積算電力 ( MWh ) >"));
    }

    void failedReadingLeavesAGapAndKeepsTheRange()
    {
        for (int second = 0; second < 5; ++second)
            Add(50.0F, second, 1);
        // The failure moves the end time on and its unit 0 turns the caption back to kWh, while
        // the band stays that of the last good value.
        AddFailed(5);
        QCOMPARE(Text("minText"), QStringLiteral("10.000"));
        QCOMPARE(Text("maxText"), QStringLiteral("99.999"));
        QCOMPARE(Text("unitCaption"), QStringLiteral("< 積算電力 ( kWh ) >"));
        QCOMPARE(Text("endTime"), Time(5));
        for (int second = 6; second < 9; ++second)
            Add(50.0F, second, 1);

        // The readings on both sides of the failed one stand near columns 607 and 609. If they
        // were joined, the red columns would fill the whole span and their number would equal its
        // width.
        const QList<int> red = RedColumns(Plot(), kRowOf50);
        QVERIFY(!red.isEmpty());
        const int drawn = static_cast<int>(red.size());
        QVERIFY2(drawn < red.last() - red.first() + 1, "the curve has no gap");
    }

    void resetEmptiesThePlotAndKeepsTheTexts()
    {
        Add(50.0F, 0);
        Add(50.0F, 1);
        // Reset drops the curve but not the labels: band and times still describe the two readings
        // added before.
        m_dlg->Reset();
        QVERIFY(!HasRed(Plot()));
        QCOMPARE(Text("minText"), QStringLiteral("10.000"));
        QCOMPARE(Text("startTime"), Time(0));
        QCOMPARE(Text("endTime"), Time(1));
    }

    void energyIsTheDefaultChoice()
    {
        const auto* choice = Find<QComboBox>("quantity");
        QCOMPARE(choice->currentIndex(), 0);
        // The order matters, as Choose() and the data rows below address a quantity by its index
        // in this list.
        const QStringList items{QStringLiteral("積算電力"), QStringLiteral("有効電力"), QStringLiteral("電流"),
                                QStringLiteral("電圧")};
        for (int index = 0; index < items.size(); ++index)
            QCOMPARE(choice->itemText(index), items[index]);
        // Energy shows its band in the two limit labels and the other quantities use the value
        // axis, so one of the two is hidden at a time.
        QVERIFY(Find<QLabel>("maxText")->isVisible());
        QVERIFY(!Find<TrendValueAxis>("valueAxis")->isVisible());
        QVERIFY(!Find<QWidget>("legend")->isVisible());
        QVERIFY(Picture().middleLine);
    }

    void choiceShowsTheQuantityOnAScaleThatFollowsIt_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("axisUnit");
        // low and high are the extremes of the readings added below, from which the expected tick
        // texts are computed.
        QTest::addColumn<float>("low");
        QTest::addColumn<float>("high");
        QTest::addColumn<int>("curves");
        QTest::newRow("active power") << 1 << QStringLiteral("有効電力トレンドグラフ")
                                      << QStringLiteral("< 有効電力 ( kW ) >") << QStringLiteral("[kW]") << -2.0F
                                      << 3.0F << 1;
        QTest::newRow("current") << 2 << QStringLiteral("電流トレンドグラフ") << QStringLiteral("< 電流 ( A ) >")
                                 << QStringLiteral("[A]") << 10.4F << 10.5F << 3;
        QTest::newRow("voltage") << 3 << QStringLiteral("電圧トレンドグラフ") << QStringLiteral("< 電圧 ( V ) >")
                                 << QStringLiteral("[V]") << 199.8F << 200.3F << 3;
    }
    void choiceShowsTheQuantityOnAScaleThatFollowsIt()
    {
        QFETCH(int, index);
        QFETCH(float, low);
        QFETCH(float, high);
        QFETCH(int, curves);
        // The power alternates between -2 and 3, so the scale has to cover negative values as
        // well. The quantity is chosen afterwards, which makes the window redraw readings it
        // already holds.
        for (int second = 0; second < 10; ++second)
            AddMeasured(second % 2 == 0 ? -2.0F : 3.0F, second);
        Choose(index);

        QTEST(Text("title"), "title");
        QTEST(Text("unitCaption"), "caption");
        QTEST(Text("axisUnit"), "axisUnit");
        QStringList ticks;
        // The expected ticks come from the scale function itself, so this checks that the window
        // passes the right range, not how ticks are rounded.
        for (const std::string& text : TrendScaleFor(low, high).tickTexts)
            ticks.append(QString::fromStdString(text));
        QCOMPARE(Find<TrendValueAxis>("valueAxis")->Texts(), ticks);
        QVERIFY(Find<TrendValueAxis>("valueAxis")->isVisible());
        QVERIFY(!Find<QLabel>("maxText")->isVisible());
        QCOMPARE(Find<QWidget>("legend")->isVisible(), curves == 3);

        const TrendPicture& picture = Picture();
        QVERIFY(!picture.middleLine);
        QCOMPARE(static_cast<int>(picture.curves.size()), curves);
        for (const TrendCurve& curve : picture.curves) {
            // Every drawn point lies inside the plot.
            for (const TrendLine& segment : curve.segments)
                QVERIFY(segment.y1 >= 0 && segment.y1 < picture.height);
        }
        QCOMPARE(picture.curves[0].colour, (TrendColour{255, 0, 0}));
        // Ten readings without a failure are joined by nine segments.
        QCOMPARE(picture.curves[0].segments.size(), std::size_t{9});
    }

    void phaseOutOfRangeDrawsNothing()
    {
        for (int second = 0; second < 10; ++second)
            AddMeasured(1.0F, second);
        Choose(2);
        // The curve of the missing phase stays in the list without segments, so the other phases
        // keep their positions and colours.
        QCOMPARE(Picture().curves.at(1).colour, (TrendColour{255, 255, 0}));
        QCOMPARE(Picture().curves.at(1).segments.size(), std::size_t{9});
        QVERIFY(Picture().curves.at(2).segments.empty());
    }

    void choosingEnergyAgainBringsBackItsBands()
    {
        // The reading precedes both choices, so the band 10 to 99.999 must be found again from
        // stored data.
        Add(50.0F, 0);
        Choose(3);
        Choose(0);
        QCOMPARE(Text("title"), QStringLiteral("積算電力トレンドグラフ"));
        QCOMPARE(Text("unitCaption"), QStringLiteral("< 積算電力 ( kWh ) >"));
        QCOMPARE(Text("axisUnit"), QString());
        QCOMPARE(Text("maxText"), QStringLiteral("99.999"));
        QVERIFY(Find<QLabel>("maxText")->isVisible());
        QVERIFY(Picture().middleLine);
    }

    // A full buffer of readings a second apart, 9 min 15 s: labels at round
    // minutes, as many as fit without one having to be left out.
    void timeLabelsStandAlongTheAxis()
    {
        for (int second = 0; second < 556; ++second)
            m_dlg->AddReading({true, 0, 5.0F, QTime(10, 0).addSecs(second).toString(QStringLiteral("hh:mm:ss")), {}});
        const auto* axis = Find<TrendTimeAxis>("timeAxis");
        const QStringList texts = axis->Texts();
        QVERIFY2(texts.size() >= 4, qPrintable(texts.join(QLatin1Char(' '))));
        QCOMPARE(texts.size(), static_cast<qsizetype>(axis->Ticks().size()));
        // The first reading falls exactly on a round minute, so its label must not be skipped.
        // Texts of the form hh:mm have equal length, which lets plain string comparison prove that
        // they ascend.
        QCOMPARE(texts.first(), QStringLiteral("10:00"));
        for (qsizetype i = 1; i < texts.size(); ++i)
            QVERIFY(texts[i - 1] < texts[i] && texts[i].size() == 5);
    }

    // The oldest time stands under the first reading (point 556 - n of n, at
    // x = point × 612 / 555), beside the newest while it would cover it; the
    // caption keeps clear of both.
    void oldestTimeStandsUnderTheFirstReading_data()
    {
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("left");  // of the oldest time on the plot; -1: just before the newest
        QTest::newRow("one reading") << 1 << -1;
        // The first of 300 readings is point 256, and 256 × 612 / 555 is 282 in whole pixels. A
        // single reading is point 555, where its own time would lie under the newest one.
        QTest::newRow("half a buffer") << 300 << 256 * 612 / 555;
        QTest::newRow("buffer full") << 556 << 0;
    }
    void oldestTimeStandsUnderTheFirstReading()
    {
        QFETCH(int, readings);
        QFETCH(int, left);
        for (int second = 0; second < readings; ++second)
            m_dlg->AddReading({true, 0, 5.0F, QTime(10, 0).addSecs(second).toString(QStringLiteral("hh:mm:ss")), {}});
        // Positions are mapped into the window, since widgets with different parents cannot be
        // compared by their own geometry.
        const auto box = [this](const char* name) {
            const auto* widget = Find<QWidget>(name);
            return QRect(widget->mapTo(m_dlg.get(), QPoint(0, 0)), widget->size());
        };
        const QRect plot = box("plot");
        const QRect oldest = box("startTime");
        const QRect newest = box("endTime");
        const QRect caption = box("timeCaption");
        QCOMPARE(newest.right(), plot.right());
        if (left < 0)
            QVERIFY(oldest.left() > plot.center().x() && oldest.right() < newest.left());
        else
            QCOMPARE(oldest.left() - plot.left(), left);
        QVERIFY(!caption.intersects(oldest) && !caption.intersects(newest));
    }

    void enterAndEscapeDoNotCloseIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("onOk");
        // Each key is sent once to the window and once to the OK button, giving six rows. A plain
        // QDialog rejects on Escape and clicks its default button on Enter.
        for (const auto& [name, key] : {std::pair{"Return", Qt::Key_Return}, std::pair{"Enter", Qt::Key_Enter},
                                        std::pair{"Escape", Qt::Key_Escape}}) {
            QTest::addRow("%s on the window", name) << int{key} << false;
            QTest::addRow("%s on OK", name) << int{key} << true;
        }
    }
    void enterAndEscapeDoNotCloseIt()
    {
        QFETCH(int, key);
        QFETCH(bool, onOk);
        QWidget* target = onOk ? static_cast<QWidget*>(Find<QPushButton>("ok")) : m_dlg.get();
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(m_dlg->isVisible());
    }

    void okAndCloseHideIt_data()
    {
        QTest::addColumn<bool>("byOk");
        QTest::newRow("OK") << true;
        QTest::newRow("close") << false;
    }
    void okAndCloseHideIt()
    {
        QFETCH(bool, byOk);
        // A QPointer turns null when its object is deleted. This tells hiding from destroying: the
        // window must survive, as m_dlg still owns it and deletes it in cleanup().
        const QPointer<CTrendGraphDlg> window = m_dlg.get();
        if (byOk)
            QTest::mouseClick(Find<QPushButton>("ok"), Qt::LeftButton);
        else
            m_dlg->close();
        QVERIFY(window);
        QVERIFY(!m_dlg->isVisible());
    }
};

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(CTrendGraphDlgTest)
#include "CTrendGraphDlgTest.moc"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "views/CTrendGraphDlg.h"
#include "views/SettingsViews.h"

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kFrame = qRgb(150, 150, 150);
constexpr QRgb kGrid = qRgb(0, 100, 100);
constexpr QRgb kRed = qRgb(255, 0, 0);

// The 612 × 245 plot: the first vertical grid line is column 61, the middle line
// row 123; a value v of the 0..9.9999 band lies on row 245 - trunc(trunc(v / 9.9999
// × 1000) × 0.245), 3.3 on row 165 and 50 of the 10..99.999 band on row 137.
constexpr int kGridColumn = 61;
constexpr int kMiddleRow = 123;
constexpr int kRowOf3_3 = 165;
constexpr int kRowOf50 = 137;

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
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, row) == kRed)
            columns.append(x);
    }
    return columns;
}

}  // namespace

class CTrendGraphDlgTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CTrendGraphDlg> m_dlg;

    template <typename Widget>
    Widget* Find(const char* name) const
    {
        auto* widget = m_dlg->findChild<Widget*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QString Text(const char* name) const { return Find<QLabel>(name)->text(); }
    QImage Plot() const { return Find<QWidget>("plot")->grab().toImage(); }

    void Add(float energy, int second, int unit = 0) { m_dlg->AddReading({true, unit, energy, Time(second), {}}); }
    void AddFailed(int second) { m_dlg->AddReading({false, 0, 0.0F, Time(second), {}}); }

private slots:
    void init()
    {
        m_dlg = std::make_unique<CTrendGraphDlg>();
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }
    void cleanup() { m_dlg.reset(); }

    void isTheFramesTrendWindow()
    {
        RegisterSettingsViews();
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
        QCOMPARE(plot.pixel(30, 10), kBlack);
        QCOMPARE(plot.pixel(0, 60), kFrame);
        QCOMPARE(plot.pixel(kGridColumn, 60), kGrid);
        QCOMPARE(plot.pixel(30, kMiddleRow), kFrame);
        QVERIFY(!HasRed(plot));
    }

    void samplesDrawTheCurveAndSetTheTimes()
    {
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
        Add(50.0F, 0, 1);
        QCOMPARE(Text("minText"), QStringLiteral("10.000"));
        QCOMPARE(Text("maxText"), QStringLiteral("99.999"));
        QCOMPARE(Text("unitCaption"), QStringLiteral("< 積算電力 ( MWh ) >"));
    }

    void failedReadingLeavesAGapAndKeepsTheRange()
    {
        for (int second = 0; second < 5; ++second)
            Add(50.0F, second, 1);
        AddFailed(5);
        QCOMPARE(Text("minText"), QStringLiteral("10.000"));
        QCOMPARE(Text("maxText"), QStringLiteral("99.999"));
        QCOMPARE(Text("unitCaption"), QStringLiteral("< 積算電力 ( kWh ) >"));
        QCOMPARE(Text("endTime"), Time(5));
        for (int second = 6; second < 9; ++second)
            Add(50.0F, second, 1);

        const QList<int> red = RedColumns(Plot(), kRowOf50);
        QVERIFY(!red.isEmpty());
        const int drawn = static_cast<int>(red.size());
        QVERIFY2(drawn < red.last() - red.first() + 1, "the curve has no gap");
    }

    void resetEmptiesThePlotAndKeepsTheTexts()
    {
        Add(50.0F, 0);
        Add(50.0F, 1);
        m_dlg->Reset();
        QVERIFY(!HasRed(Plot()));
        QCOMPARE(Text("minText"), QStringLiteral("10.000"));
        QCOMPARE(Text("startTime"), Time(0));
        QCOMPARE(Text("endTime"), Time(1));
    }

    void enterAndEscapeDoNotCloseIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("onOk");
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
        const QPointer<CTrendGraphDlg> window = m_dlg.get();
        if (byOk)
            QTest::mouseClick(Find<QPushButton>("ok"), Qt::LeftButton);
        else
            m_dlg->close();
        QVERIFY(window);
        QVERIFY(!m_dlg->isVisible());
    }
};

QTEST_MAIN(CTrendGraphDlgTest)
#include "CTrendGraphDlgTest.moc"

/*
 * Checks how the monitor view handles its CO2 coefficient and shows meter readings. Each test gets
 * a fresh document with a view open on it, types into the coefficient edit or hands texts to
 * ShowReading, and reads the widgets back by object name. A valid coefficient reaches the document
 * when the edit loses focus or the view is destroyed, so those tests look at the document
 * afterwards. The last test places the view in the application's frame, where its graph button
 * works the trend window.
 */
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <limits>
#include <memory>

#include "ShellFixture.h"
#include "ViewFixture.h"
#include "document/Cglt30_loaderDoc.h"
#include "monitor/MonitoredMeter.h"
#include "monitor/ReadingTexts.h"
#include "shell/CChildFrame.h"
#include "shell/FieldAppearance.h"
#include "shell/TrendWindow.h"
#include "views/CMonitorView.h"

namespace {

// Value boxes by id: CO2, energy, active and reactive power, currents R, S, T,
// voltages R, S, T, power factor, frequency.
const QStringList kValueBoxes = {"1047", "1191", "1189", "1190", "1239", "1240",
                                 "1241", "1242", "1243", "1244", "1046", "1246"};

// Filled in the order of kValueBoxes, so the n-th text belongs in the n-th box; currents and
// voltages are nested groups of three.
MonitorTexts GoodReading()
{
    return {"466.641", "1234.5", "12.34", "-1.20", {"10.500", "10.400", "10.600"}, {"200.1", "200.3", "199.8"},
            "0.98",    "50.0"};
}

// The same word in all twelve texts, so a box that kept an earlier value stands out.
MonitorTexts FailedReading()
{
    const std::string error = "ERROR";
    return {error, error, error, error, {error, error, error}, {error, error, error}, error, error};
}

// The part of the box's text in view as the box draws it now: a character
// counts only when it lies wholly inside the frame.
QString VisibleText(QLineEdit* box)
{
    box->grab();  // places the text as painting does
    const QString text = box->text();
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const QRect clip = box->rect().adjusted(frame, frame, -frame, -frame);
    box->setSelection(0, static_cast<int>(text.size()));  // the anchor marks the start, the cursor the end
    const int start = box->inputMethodQuery(Qt::ImAnchorRectangle).toRect().center().x();
    const int end = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    int from = box->cursorPositionAt({clip.left(), clip.center().y()});
    int to = box->cursorPositionAt({clip.right(), clip.center().y()});
    // cursorPositionAt picks the nearest gap between characters, so it can still give 0 when the
    // first character is partly cut off. Raising it to 1 drops that character: "1234.5" becomes
    // "234.5" and no longer equals the full text.
    if (start < clip.left())
        from = std::max(from, 1);
    // The same at the right edge: "1234.5" has six characters, so an end beyond the frame limits
    // the result to position 5 at most, "1234.".
    if (end > clip.right())
        to = std::min(to, static_cast<int>(text.size()) - 1);
    return text.mid(from, to - from);
}

// Registers 0x0100..0x010B with every measured value `raw`, the energy with
// `decimals` and in `unit` (0 kWh, 1 MWh).
ReadingTexts::Registers AllRegisters(std::int32_t raw, int decimals, int unit)
{
    ReadingTexts::Registers registers;
    registers.fill(raw);
    // Must follow the fill, which has just put `raw` here too. The unit sits in the upper 16 bits
    // and the decimals in the lower: MWh with one decimal gives 1 << 16 | 1 = 65537.
    registers[11] = unit << 16 | decimals;
    return registers;
}

// Selecting everything first makes the keys replace the old text. Real key events also apply the
// edit's length limit as typing would.
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Sends the event straight to the edit, so no window needs to be active and the handlers have run
// on return. The Tab reason means a move to another widget, not a deactivated window.
void Leave(QLineEdit* edit)
{
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &focusOut);
}

// Ignores readings, since the button test looks at nothing but whether the window is visible.
class StubTrendWindow : public TrendWindow {
public:
    using TrendWindow::TrendWindow;
    void AddReading(const TrendReading&) override {}
    void Reset() override {}
};

}  // namespace

class CMonitorViewTest : public QObject, protected ViewFixture<CMonitorView> {
    Q_OBJECT

    PrivateProfile m_profile;

    // The id must be the object name of a line edit inside the view; findChild gives null for
    // anything else.
    QLineEdit* Box(const QString& name) const { return m_view->findChild<QLineEdit*>(name); }
    QLineEdit* Coefficient() const { return Box("1048"); }
    QPushButton* Graph() const { return m_view->findChild<QPushButton*>("1253"); }
    QString Indicator() const { return m_view->findChild<QLabel*>("1185")->text(); }
    QString EnergyCaption() const { return m_view->findChild<QLabel*>("1181")->text(); }
    bool CoefficientRed() const { return CaptionShowsError(m_view->findChild<QLabel*>("1252")); }

private slots:
    // Qt Test runs this before every test function and every data row, so changes to the document
    // never carry over. The document has to exist before the view that shows it is opened.
    void init()
    {
        m_doc = std::make_unique<Cglt30_loaderDoc>("VMR24_1", "1");
        OpenView();
    }

    void cleanup() { CloseView(); }

    void showsTheDocumentsCoefficient()
    {
        // The document holds thousandths: 378 is shown as 0.378.
        QCOMPARE(Coefficient()->text(), QString("0.378"));
        QVERIFY(!CoefficientRed());
        QVERIFY(!m_view->HasInputError());
    }

    void coefficientIsCheckedAndStoredWhenLeft_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("red");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        // Rejected texts leave the 378 in the document and stay in the edit as typed; accepted
        // ones are rewritten with three decimals. "1.2345" loses its sixth character while being
        // typed, so 1.234 is stored as 1234.
        QTest::newRow("above 5.000") << "5.001" << true << 378 << "5.001";
        QTest::newRow("below 0") << "-0.1" << true << 378 << "-0.1";
        QTest::newRow("comma") << "0,5" << true << 378 << "0,5";
        QTest::newRow("5") << "5" << false << 5000 << "5.000";
        QTest::newRow("0.5") << "0.5" << false << 500 << "0.500";
        QTest::newRow("typing stops at five") << "1.2345" << false << 1234 << "1.234";
    }

    void coefficientIsCheckedAndStoredWhenLeft()
    {
        QFETCH(QString, typed);
        QFETCH(bool, red);
        Type(Coefficient(), typed);
        // Checked before the edit is left: the error has to follow the typing, while storing and
        // reformatting wait for the loss of focus.
        QCOMPARE(CoefficientRed(), red);
        QCOMPARE(m_view->HasInputError(), red);
        Leave(Coefficient());
        QTEST(m_doc->co2Coefficient, "stored");
        QTEST(Coefficient()->text(), "shown");
    }

    void closingStoresOnlyAValidCoefficient_data()
    {
        QTest::addColumn<int>("coefficient");
        QTest::addColumn<QString>("typed");  // null: nothing typed
        QTest::addColumn<int>("stored");
        QTest::newRow("valid") << 378 << "0.5" << 500;
        QTest::newRow("out of range") << 378 << "5.001" << 378;
        // 0.251 read back through single precision would give 250.
        QTest::newRow("untouched") << 251 << QString() << 251;
    }

    void closingStoresOnlyAValidCoefficient()
    {
        QFETCH(int, coefficient);
        QFETCH(QString, typed);
        // The view opened by init must go first. Closing it stores its valid 378, which would
        // overwrite a coefficient set before that, such as 251.
        m_view.reset();
        m_doc->co2Coefficient = coefficient;
        OpenView();
        if (!typed.isNull())
            Type(Coefficient(), typed);
        // Destroys the view with the edit never left, so the value can arrive only through
        // closing.
        m_view.reset();
        QTEST(m_doc->co2Coefficient, "stored");
    }

    void readingFillsTheBoxes()
    {
        const MonitorTexts texts = GoodReading();
        m_view->ShowReading(texts, "積算電力 ( MWh )");
        const QStringList expected = {"466.641", "1234.5", "12.34", "-1.20", "10.500", "10.400",
                                      "10.600",  "200.1",  "200.3", "199.8", "0.98",   "50.0"};
        // Both lists run in step, so a text in the wrong box fails at that box's index.
        for (qsizetype i = 0; i < kValueBoxes.size(); ++i)
            QCOMPARE(Box(kValueBoxes[i])->text(), expected[i]);
        QCOMPARE(EnergyCaption(), QString("積算電力 ( MWh )"));
    }

    void everyReadingIsShownWhole_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("decimals");  // of the energy, the powers and the currents
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("coefficient");
        constexpr int kLowest = std::numeric_limits<std::int32_t>::min();
        constexpr int kHighest = std::numeric_limits<std::int32_t>::max();
        QTest::newRow("9999999.9 kWh") << 99'999'999 << 1 << 0 << 378;
        QTest::newRow("1234567.8 MWh, largest coefficient") << 12'345'678 << 1 << 1 << 5000;
        QTest::newRow("-987.65") << -98'765 << 2 << 0 << 378;
        // The two extreme raw values read as LLLL and HHHH instead of numbers. The loop below
        // therefore goes one step inside them, to -2147483647 and 2147483646, to get the longest
        // digits, with every decimal count from 0 to 4.
        QTest::newRow("-2^31: LLLL") << kLowest << 0 << 0 << 378;
        QTest::newRow("2^31-1: HHHH") << kHighest << 0 << 0 << 378;
        for (int decimals = 0; decimals <= 4; ++decimals) {
            QTest::addRow("-2^31+1, %d decimals", decimals) << kLowest + 1 << decimals << 1 << 5000;
            QTest::addRow("2^31-2, %d decimals", decimals) << kHighest - 1 << decimals << 0 << 5000;
        }
    }

    void everyReadingIsShownWhole()
    {
        QFETCH(int, raw);
        QFETCH(int, decimals);
        QFETCH(int, unit);
        QFETCH(int, coefficient);
        // Set before the meter is made from the document, so that the reading is built with this
        // row's coefficient.
        m_doc->co2Coefficient = coefficient;
        const ReadingTexts reading =
            ReadingTexts::FromRegisters(MonitoredMeter::Of(*m_doc), AllRegisters(raw, decimals, unit), decimals, decimals);
        // The failed texts are tried right after the reading in the same boxes, so they too must
        // fit.
        for (const MonitorTexts& texts : {reading.display, ReadingTexts::Failed().display}) {
            m_view->ShowReading(texts, QString::fromStdString(reading.caption));
            // The box id is put in front of both sides so that a failure message tells which box
            // cut its text.
            for (const QString& name : kValueBoxes)
                QCOMPARE(name + u' ' + VisibleText(Box(name)), name + u' ' + Box(name)->text());
        }
    }

    void indicatorAlternatesWithEachReading()
    {
        // Empty until the first reading; after that each reading swaps "*" and a blank, even when
        // the values are the same.
        QCOMPARE(Indicator(), QString());
        for (const char* expected : {"*", " ", "*"}) {
            m_view->ShowReading(GoodReading(), "積算電力 ( kWh )");
            QCOMPARE(Indicator(), QString(expected));
        }
    }

    // A box that is rewritten puts its cursor at the end of its text.
    void identicalReadingRewritesNoBox()
    {
        m_view->ShowReading(GoodReading(), "積算電力 ( kWh )");
        // Moves every cursor away from where a rewrite would leave it: "50.0" written again would
        // put it at 4, not 0.
        for (const QString& name : kValueBoxes)
            Box(name)->setCursorPosition(0);
        m_view->ShowReading(GoodReading(), "積算電力 ( kWh )");
        for (const QString& name : kValueBoxes)
            QVERIFY2(Box(name)->cursorPosition() == 0, qPrintable(name));
        // The second reading was still taken in, although no box changed: the indicator has moved
        // from "*" to a blank.
        QCOMPARE(Indicator(), QString(" "));
    }

    void failedReadingAfterAGoodOne()
    {
        m_view->ShowReading(GoodReading(), "積算電力 ( kWh )");
        // The empty caption must replace the one from the good reading, as the error texts replace
        // its values.
        m_view->ShowReading(FailedReading(), QString());
        for (const QString& name : kValueBoxes)
            QCOMPARE(Box(name)->text(), QString("ERROR"));
        QCOMPARE(EnergyCaption(), QString());
    }

    void clearReadingEmptiesEnergyAndPowers()
    {
        m_view->ShowReading(GoodReading(), "積算電力 ( kWh )");
        m_view->ClearReading();
        for (const char* name : {"1191", "1189", "1190"})
            QCOMPARE(Box(name)->text(), QString());
        // The one reading had set "*", so clearing also changes the indicator to a blank.
        QCOMPARE(Indicator(), QString(" "));
    }

    void monitoringStateSwitchesEditAndButton_data()
    {
        QTest::addColumn<QList<bool>>("states");  // applied in turn
        QTest::addColumn<bool>("running");
        // With no states SetMonitoringState is never called, so this row checks how the view
        // starts out.
        QTest::newRow("opened while idle") << QList<bool>{} << false;
        QTest::newRow("running") << QList<bool>{true} << true;
        QTest::newRow("stopped") << QList<bool>{true, false} << false;
    }

    void monitoringStateSwitchesEditAndButton()
    {
        QFETCH(QList<bool>, states);
        QFETCH(bool, running);
        for (bool state : states)
            m_view->SetMonitoringState(state);
        // The two are opposites: the coefficient can be edited only while idle, and the graph
        // button works only while running.
        QCOMPARE(Coefficient()->isEnabled(), !running);
        QCOMPARE(Graph()->isEnabled(), running);
    }

    void controlsHaveTheirColours_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPalette::ColorRole>("role");
        QTest::addColumn<QColor>("colour");
        // Captions are labels and use WindowText; the boxes are edits and use Text and Base. The
        // phases R, S and T have red, green and blue tints.
        QTest::newRow("active power caption") << "1179" << QPalette::WindowText << QColor(255, 0, 0);
        QTest::newRow("active power text") << "1189" << QPalette::Text << QColor(255, 0, 0);
        QTest::newRow("reactive power text") << "1190" << QPalette::Text << QColor(34, 204, 34);
        QTest::newRow("energy text") << "1191" << QPalette::Text << QColor(0, 0, 0);
        QTest::newRow("energy background") << "1191" << QPalette::Base << QColor(255, 255, 255);
        QTest::newRow("current R background") << "1239" << QPalette::Base << QColor(255, 200, 200);
        QTest::newRow("voltage S background") << "1243" << QPalette::Base << QColor(200, 255, 200);
        QTest::newRow("current T background") << "1241" << QPalette::Base << QColor(200, 200, 255);
        QTest::newRow("voltage T caption") << "1251" << QPalette::WindowText << QColor(0, 0, 255);
        QTest::newRow("frequency background") << "1246" << QPalette::Base << QColor(255, 255, 255);
    }

    void controlsHaveTheirColours()
    {
        QFETCH(QString, control);
        QFETCH(QPalette::ColorRole, role);
        const QWidget* widget = m_view->findChild<QWidget*>(control);
        QVERIFY(widget);
        QTEST(widget->palette().color(role), "colour");
    }

    // The navigation's Monitor node shows this view; its button shows and hides the frame's trend window.
    void graphButtonTogglesTheTrendWindow()
    {
        RunningApp run;
        // The factory is needed only while CreateDocument builds the frame. It is cleared straight
        // afterwards so that the stub is not used for later frames.
        RegisterTrendWindow([](QWidget* parent) { return new StubTrendWindow(parent); });
        CChildFrame* frame = run.app->CreateDocument("A", "1");
        RegisterTrendWindow({});
        frame->SwitchView(ViewKind::Monitor);
        auto* view = dynamic_cast<CMonitorView*>(frame->CurrentFormView());
        QVERIFY(view);
        QVERIFY(frame->TrendDialog());
        auto* graph = view->findChild<QPushButton*>("1253");
        QVERIFY(!graph->isEnabled());
        // A click on a disabled button does nothing, so monitoring has to be on before the clicks
        // count.
        view->SetMonitoringState(true);
        graph->click();
        QVERIFY(frame->TrendDialog()->isVisible());
        graph->click();
        QVERIFY(!frame->TrendDialog()->isVisible());
    }
};

// The generated main creates the QApplication that widgets need. The .moc include belongs with it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(CMonitorViewTest)
#include "CMonitorViewTest.moc"

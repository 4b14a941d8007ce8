/*
 * Exercises the view of the meter's basic settings: current range and scaling, voltage range,
 * decimal point, key lock, moving average, light load limiter and three correction angles. Picks
 * in the range and decimal point lists reach the document at once, a typed scaling value when its
 * field is left; the other entries wait for StoreToDocument or for the view's destruction. A
 * changed scaling also carries the current alarms' set values along. Pick, Type and Leave imitate
 * the user, so the view's signal handlers run as they do in use. Two tests at the end drive the
 * view inside a document frame.
 */
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <limits>
#include <memory>

#include "ParameterValues.h"
#include "ShellFixture.h"
#include "ViewFixture.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/ParameterList.h"
#include "shell/CChildFrame.h"
#include "shell/CLeftView.h"
#include "shell/FieldAppearance.h"
#include "views/CInitialView.h"

namespace {

// Reads the stored number behind each item, which for the moving average is not its index.
QList<int> Values(const QComboBox* list)
{
    QList<int> values;
    for (int i = 0; i < list->count(); ++i)
        values.append(list->itemData(i).toInt());
    return values;
}

// A choice made by the user, as from the keyboard or the drop-down.
void Pick(QComboBox* list, const QString& text)
{
    // Item texts include their leading blanks, so the caller has to pass them: "  5A", not "5A".
    const int index = list->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    list->setCurrentIndex(index);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so it is sent by
    // hand. It also goes out when the index stays the same, which
    // pickingTheShownRangeAgainKeepsTheScaling depends on.
    emit list->activated(index);
}

// Sends real key events, so the checks made while typing see each intermediate text, as setText
// would not let them.
void Type(QLineEdit* edit, const QString& text)
{
    // With everything selected, the first key replaces the old text. An empty text has no key to
    // do so, hence the Backspace.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void Leave(QLineEdit* edit)
{
    // The event goes straight to the field, so no window has to be active and no other widget has
    // to take the focus.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &focusOut);
}

}  // namespace

// The fixture owns document and view. Tests that need other document values at opening reset the
// view first, because its destruction stores its fields.
class CInitialViewTest : public QObject, protected ViewFixture<CInitialView> {
    Q_OBJECT


    QComboBox* List(const QString& name) const { return m_view->findChild<QComboBox*>(name); }
    QLineEdit* Edit(const QString& name) const { return m_view->findChild<QLineEdit*>(name); }
    // Captions are found by the field's name plus Label, for lists and edits alike.
    bool Red(const QString& field) const { return CaptionShowsError(m_view->findChild<QLabel*>(field + "Label")); }
    QLineEdit* Low() const { return Edit("currentScaleLow"); }
    QLineEdit* High() const { return Edit("currentScaleHigh"); }

private slots:
    void init()
    {
        m_doc = std::make_unique<Cglt30_loaderDoc>("VMR24_1", "1");
        // Set before the view opens. Wiring system 4 enables the angles of all three phases, which
        // the typing tests need.
        m_doc->wiringSystem = 4;
        OpenView();
    }

    void cleanup() { CloseView(); }

    void listsOfferTheirOptions_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("current range") << "currentRange" << QStringList{"  5A", " 50A", "100A", "200A", "400A", "600A"}
                                       << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("voltage range") << "voltageRange" << QStringList{"100V", "200V", "400V"} << QList<int>{0, 1, 2};
        QTest::newRow("decimal point") << "decimalPoint"
                                       << QStringList{"00000.", "0000.0", "000.00", "00.000", "0.0000"}
                                       << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("key lock") << "keyLock" << QStringList{"OFF", " ON"} << QList<int>{0, 1};
        // The item data is the number of values averaged, not the position; -1 belongs to the
        // entry for a value that is not known.
        QTest::newRow("moving average") << "movingAverage" << QStringList{"OFF", "  2", "  4", "  8", "不明"}
                                        << QList<int>{0, 2, 4, 8, -1};
    }

    void listsOfferTheirOptions()
    {
        QFETCH(QString, list);
        QTEST(ItemTexts(List(list)), "texts");
        QTEST(Values(List(list)), "values");
    }

    void showsTheDocument()
    {
        // The document's defaults: raw 0 and 5000 with decimal point 3 read 0.000 and 5.000,
        // limiter 1 reads 0.01 and angle -15 reads -1.5.
        QCOMPARE(List("currentRange")->currentText(), QString("  5A"));
        QCOMPARE(Low()->text(), QString("0.000"));
        QCOMPARE(High()->text(), QString("5.000"));
        QCOMPARE(List("decimalPoint")->currentText(), QString("00.000"));
        QCOMPARE(List("voltageRange")->currentText(), QString("100V"));
        QCOMPARE(List("keyLock")->currentText(), QString("OFF"));
        QCOMPARE(List("movingAverage")->currentText(), QString("不明"));  // came from no meter
        QCOMPARE(Edit("lightLoadLimiter")->text(), QString("0.01"));
        for (const char* angle : {"angleR", "angleS", "angleT"})
            QCOMPARE(Edit(angle)->text(), QString("-1.5"));
        QVERIFY(!m_view->HasInputError());
    }

    // Ranges above 5 A bring a fixed scaling from zero to the range, which the user cannot edit.
    // The alarm is in raw counts: for 50A the high value 50.00 is 5000, times 1.1 is 5500; for
    // 100A the single decimal gives 1000 and so 1100.
    void rangeSetsScalingAndAngles_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("ownScaling");
        QTest::addColumn<QString>("angle");
        QTest::addColumn<int>("alarm");  // set value of a current high alarm: 1.1 x high
        QTest::newRow("50A") << " 50A"
                             << "0.00"
                             << "50.00"
                             << "000.00" << false << "-1.4" << 5500;
        QTest::newRow("100A") << "100A"
                              << "0.0"
                              << "100.0"
                              << "0000.0" << false << "-0.7" << 1100;
        QTest::newRow("200A") << "200A"
                              << "0.0"
                              << "200.0"
                              << "0000.0" << false << "-0.3" << 2200;
        QTest::newRow("400A") << "400A"
                              << "0.0"
                              << "400.0"
                              << "0000.0" << false << "-0.1" << 4400;
        QTest::newRow("600A") << "600A"
                              << "0.0"
                              << "600.0"
                              << "0000.0" << false << "0.0" << 6600;
    }

    void rangeSetsScalingAndAngles()
    {
        QFETCH(QString, range);
        QFETCH(bool, ownScaling);
        QFETCH(QString, angle);
        // Mode 3 is a current high alarm, whose set value has to follow the scaling.
        m_doc->doMode[0] = 3;
        Pick(List("currentRange"), range);
        QTEST(Low()->text(), "low");
        QTEST(High()->text(), "high");
        QTEST(List("decimalPoint")->currentText(), "point");
        for (QWidget* field :
             {static_cast<QWidget*>(Low()), static_cast<QWidget*>(High()), static_cast<QWidget*>(List("decimalPoint"))})
            QCOMPARE(field->isEnabled(), ownScaling);
        for (const char* phase : {"angleR", "angleS", "angleT"})
            QCOMPARE(Edit(phase)->text(), angle);
        // Range and alarm are compared without a store, as picking a range writes both
        // immediately.
        QCOMPARE(m_doc->currentRange, List("currentRange")->currentIndex());
        QTEST(m_doc->doSetValue[0], "alarm");

        // Back to 5 A: its own scaling is editable again.
        Pick(List("currentRange"), "  5A");
        QCOMPARE(Low()->text(), QString("0.000"));
        QCOMPARE(High()->text(), QString("5.000"));
        QVERIFY(Low()->isEnabled() && High()->isEnabled() && List("decimalPoint")->isEnabled());
        QCOMPARE(Edit("angleT")->text(), QString("-1.5"));
        QVERIFY(!m_view->HasInputError());
    }

    // A range change rewrites scaling and angles on screen. It must not reload the remaining
    // fields from the document, which would drop entries not stored so far.
    void rangeChangeKeepsOtherEntriesNotYetStored()
    {
        Pick(List("voltageRange"), "200V");
        Pick(List("keyLock"), " ON");
        Type(Edit("lightLoadLimiter"), "5.00");
        Pick(List("currentRange"), "100A");
        QCOMPARE(List("voltageRange")->currentText(), QString("200V"));
        QCOMPARE(List("keyLock")->currentText(), QString(" ON"));
        QCOMPARE(Edit("lightLoadLimiter")->text(), QString("5.00"));
        // The voltage range was picked but has not been stored: the range change may not store it
        // along the way either.
        QCOMPARE(m_doc->voltageRange, 0);
        m_view->StoreToDocument();
        QCOMPARE(m_doc->voltageRange, 1);
        // The limiter has two decimals, so 5.00 is 500.
        QCOMPARE(m_doc->lightLoadLimiter, 500);
    }

    // The same index is activated again. Treating that as a change would put the range's default
    // 5.000 over the 2.500 just entered.
    void pickingTheShownRangeAgainKeepsTheScaling()
    {
        Type(High(), "2.500");
        Leave(High());
        Pick(List("currentRange"), "  5A");
        QCOMPARE(High()->text(), QString("2.500"));
        QCOMPARE(m_doc->currentScaleHigh, 2500);
    }

    // The raw 5000 stays and is read with another point: 50.00, 5000 or 0.5000.
    void decimalPointMovesOnlyThePoint_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::newRow("000.00") << "000.00"
                                << "0.00"
                                << "50.00";
        QTest::newRow("00000.") << "00000."
                                << "0"
                                << "5000";
        QTest::newRow("0.0000") << "0.0000"
                                << "0.0000"
                                << "0.5000";
    }

    void decimalPointMovesOnlyThePoint()
    {
        QFETCH(QString, point);
        Pick(List("decimalPoint"), point);
        QTEST(Low()->text(), "low");
        QTEST(High()->text(), "high");
        // The scaling's raw counts are untouched; the point's index is the one number that changes
        // in the document.
        QCOMPARE(m_doc->currentScaleLow, 0);
        QCOMPARE(m_doc->currentScaleHigh, 5000);
        QCOMPARE(m_doc->decimalPoint, List("decimalPoint")->currentIndex());
    }

    // The high value must lie at least 10 counts above the low one. Here 4.995 leaves 5 counts to
    // 5.000, so the high field is marked while typing goes on; leaving the low field lifts it to
    // 4995 + 10 = 5005.
    void lowValueTooCloseRaisesTheHighOneOnLeaving()
    {
        m_doc->doMode[0] = 3;
        Type(Low(), "4.995");
        // The mark sits on the high field although the low one was typed: 4.995 is valid in
        // itself.
        QVERIFY(!Red("currentScaleLow"));
        QVERIFY(Red("currentScaleHigh"));
        QVERIFY(m_view->HasInputError());
        Leave(Low());
        QCOMPARE(High()->text(), QString("5.005"));
        QVERIFY(!Red("currentScaleHigh"));
        QVERIFY(!m_view->HasInputError());
        QCOMPARE(m_doc->currentScaleLow, 4995);
        QCOMPARE(m_doc->currentScaleHigh, 5005);
        // 5005 x 1.1 is 5505.5, rounded up to 5506.
        QCOMPARE(m_doc->doSetValue[0], 5506);  // the current alarm follows the scaling
    }

    // The high value may lie 10000 counts above the low one only while the high value itself is typed.
    void spanLimitAppliesWhileTheLowValueIsTyped()
    {
        // 10011 counts above a low value of 0 is accepted here, since the high field is the one
        // being typed.
        Type(High(), "10.011");
        QVERIFY(!Red("currentScaleHigh"));
        Type(Low(), "0.000");
        // Typing the low value judges the pair again, now with the limit: 10011 is more than
        // 10000.
        QVERIFY(Red("currentScaleHigh"));
        Type(Low(), "0.011");
        // 10011 - 11 is exactly 10000, which is still allowed.
        QVERIFY(!Red("currentScaleHigh"));
        Type(Low(), "0.000");
        Leave(Low());
        // Leaving the field lifts the mark and keeps 10011; the high value is not pulled down to
        // fit the limit.
        QVERIFY(!m_view->HasInputError());
        QCOMPARE(m_doc->currentScaleHigh, 10011);
    }

    // Rows sit on both sides of each limit: limiter 0.01 to 20.00, angles -10.0 to 10.0, high
    // value up to 99.999. The low value ends at 99.989, as 10 counts must remain below 99.999. Too
    // many decimals, a lone minus and, for angles, a leading plus are errors.
    void typedChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        QTest::newRow("limiter 20.01") << "lightLoadLimiter"
                                       << "20.01" << true;
        QTest::newRow("limiter 20.00") << "lightLoadLimiter"
                                       << "20.00" << false;
        QTest::newRow("limiter 0.01") << "lightLoadLimiter"
                                      << "0.01" << false;
        QTest::newRow("limiter 0") << "lightLoadLimiter"
                                   << "0" << true;
        QTest::newRow("limiter 1.234") << "lightLoadLimiter"
                                       << "1.234" << true;
        QTest::newRow("limiter minus") << "lightLoadLimiter"
                                       << "-" << true;
        QTest::newRow("limiter empty") << "lightLoadLimiter"
                                       << "" << true;
        for (const char* angle : {"angleR", "angleS", "angleT"}) {
            // A QByteArray, so that the row names can be joined with +, which two plain C strings
            // do not allow.
            const QByteArray phase(angle);
            QTest::newRow(phase + " 10.1") << angle << "10.1" << true;
            QTest::newRow(phase + " -10.1") << angle << "-10.1" << true;
            QTest::newRow(phase + " -10.0") << angle << "-10.0" << false;
            QTest::newRow(phase + " 10") << angle << "10" << false;
            QTest::newRow(phase + " minus") << angle << "-" << true;
            QTest::newRow(phase + " 1.25") << angle << "1.25" << true;
            QTest::newRow(phase + " +1") << angle << "+1" << true;
        }
        QTest::newRow("low 99.989") << "currentScaleLow"
                                    << "99.989" << false;
        QTest::newRow("low 99.990") << "currentScaleLow"
                                    << "99.990" << true;
        QTest::newRow("low -0.001") << "currentScaleLow"
                                    << "-0.001" << true;
        QTest::newRow("low 4 decimals") << "currentScaleLow"
                                        << "0.0001" << true;
        QTest::newRow("low letters") << "currentScaleLow"
                                     << "1a" << true;
        QTest::newRow("high 99.999") << "currentScaleHigh"
                                     << "99.999" << false;
        QTest::newRow("high 100.000") << "currentScaleHigh"
                                      << "100.000" << true;
        // The low value is 0 in this test, so 0.010 is exactly the least distance of 10 counts.
        QTest::newRow("high low + 10") << "currentScaleHigh"
                                       << "0.010" << false;
        QTest::newRow("high low + 9") << "currentScaleHigh"
                                      << "0.009" << true;
        QTest::newRow("high minus") << "currentScaleHigh"
                                    << "-" << true;
    }

    void typedChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, error);
        m_doc->currentScaleHigh = 99999;  // far enough above every low value typed here
        m_view->ShowFromDocument();
        Type(Edit(field), text);
        QCOMPARE(Red(field), error);
        // The view's overall state must agree with the single mark, so an error raised by another
        // field would fail the valid rows.
        QCOMPARE(m_view->HasInputError(), error);
        // Showing the document again clears the mark.
        m_view->ShowFromDocument();
        QVERIFY(!Red(field));
        QVERIFY(!m_view->HasInputError());
    }

    // Single precision reads 0.251 back as 250; a pair the document holds is judged by its own raw values.
    void leastScalingSpanFromTheDocumentIsNotMarked_data()
    {
        // The point column is the decimal point's index, which is also the number of decimals: 43
        // with point 2 reads 0.43.
        QTest::addColumn<int>("point");
        QTest::addColumn<int>("low");
        QTest::newRow("0.43 to 0.53") << 2 << 43;
        QTest::newRow("0.241 to 0.251") << 3 << 241;
        QTest::newRow("0.0004 to 0.0014") << 4 << 4;
    }

    void leastScalingSpanFromTheDocumentIsNotMarked()
    {
        QFETCH(int, point);
        QFETCH(int, low);
        m_doc->decimalPoint = point;
        m_doc->currentScaleLow = low;
        // Exactly the least span. For 241 to 251, an upper value misread as 250 would leave 9
        // counts and be marked wrongly.
        m_doc->currentScaleHigh = low + 10;
        m_view->ShowFromDocument();
        QVERIFY(!m_view->HasInputError());
        // Retyped, the low value may lose a unit, which only widens the span.
        Type(Low(), Low()->text());
        QVERIFY(!m_view->HasInputError());
    }

    // Phase R is enabled in every row, S from the single-phase 3-wire system on, T for the
    // three-phase systems. An unknown system is treated like the smallest one.
    void wiringSystemEnablesAngles_data()
    {
        QTest::addColumn<int>("wiring");
        QTest::addColumn<bool>("s");
        QTest::addColumn<bool>("t");
        QTest::newRow("single-phase 2-wire") << 1 << false << false;
        QTest::newRow("single-phase 3-wire") << 2 << true << false;
        QTest::newRow("three-phase 3-wire") << 3 << true << true;
        QTest::newRow("three-phase 4-wire") << 4 << true << true;
        QTest::newRow("unknown 0") << 0 << false << false;
    }

    void wiringSystemEnablesAngles()
    {
        QFETCH(int, wiring);
        // The view is closed before the document changes, and the new one opens with the wiring
        // system already in place.
        m_view.reset();
        m_doc->wiringSystem = wiring;
        OpenView();
        QVERIFY(Edit("angleR")->isEnabled());
        QTEST(Edit("angleS")->isEnabled(), "s");
        QTEST(Edit("angleT")->isEnabled(), "t");
    }

    // 50000 does not fit a signed 16-bit number. It has to survive leaving the field, being shown
    // again and the store on destruction.
    void scalingAbove32767IsKept()
    {
        Pick(List("decimalPoint"), "0.0000");
        Type(High(), "5.0000");
        Leave(High());
        QCOMPARE(m_doc->currentScaleHigh, 50000);
        QCOMPARE(High()->text(), QString("5.0000"));
        m_view.reset();
        QCOMPARE(m_doc->currentScaleHigh, 50000);
    }

    // Merely passing through a scaling edit must not re-derive set values the user gave the outputs.
    void passingThroughTheScalingKeepsAlarmSetValues()
    {
        m_doc->doMode[0] = 3;
        // 1234 is not what the scaling would give: 1.1 x 5000 is 5500, so a set value derived
        // again would be noticed.
        m_doc->doSetValue[0] = 1234;
        Leave(Low());
        Leave(High());
        QCOMPARE(m_doc->doSetValue[0], 1234);
    }

    // The angle is stored in tenths. As with atof, leading blanks are skipped, reading stops at
    // the first character that does not fit, and a text without a number gives 0. A value too
    // large for the field ends at the largest 32-bit integer.
    void storeReadsTypedTextsByAtofRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("raw");
        QTest::newRow("plain") << "1.5" << 15;
        QTest::newRow("leading blanks") << "  2.5" << 25;
        QTest::newRow("numeric prefix") << "3.5x" << 35;
        QTest::newRow("negative") << "-1.5" << -15;
        QTest::newRow("none") << "x" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("huge") << "9e99" << std::numeric_limits<std::int32_t>::max();
    }

    void storeReadsTypedTextsByAtofRules()
    {
        QFETCH(QString, text);
        // Set directly, since the store has to cope with whatever text the field holds, valid or
        // not.
        Edit("angleR")->setText(text);
        m_view->StoreToDocument();
        QTEST(m_doc->pfCorrectionAngle[0], "raw");
    }

    void damagedListValuesAreShownEmptyAndKept()
    {
        m_view.reset();
        // None of these five numbers has an item in its list.
        m_doc->currentRange = 9;
        m_doc->voltageRange = -1;
        m_doc->decimalPoint = 7;
        m_doc->keyLock = 2;
        m_doc->movingAverage = 3;
        // With a source that is not known the list would show its own entry for that; a number
        // from the meter has to match an item, and 3 does not.
        m_doc->movingAverageSource = ValueSource::Meter;
        const ParameterValues before = ParametersOf(*m_doc);
        OpenView();
        for (const char* list : {"currentRange", "voltageRange", "decimalPoint", "keyLock", "movingAverage"}) {
            QVERIFY2(List(list)->currentIndex() < 0, list);
            QVERIFY2(Red(list), list);
        }
        // The scaling fields are open for the 5 A range, and 9 is not that range.
        QVERIFY(!Low()->isEnabled());
        QVERIFY(!m_view->HasInputError());  // the meter can still be read
        m_view.reset();
        // An empty result from FirstChange means that no parameter differs.
        QCOMPARE(FirstChange(before, ParametersOf(*m_doc)), QString());

        // Picking an item stores it and clears the mark.
        OpenView();
        Pick(List("movingAverage"), "  4");
        QVERIFY(!Red("movingAverage"));
        m_view->StoreToDocument();
        QCOMPARE(m_doc->movingAverage, 4);
        // Storing one corrected list leaves the number of another damaged one in place.
        QCOMPARE(m_doc->currentRange, 9);
    }

    // A settings file holds no moving average: the view says it is not known,
    // and only the user's pick makes it one that a Write sends.
    void movingAverageFromNoMeterIsNotKnown_data()
    {
        // The sources travel through the table as plain numbers and are cast back in the test.
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<int>("storedSource");
        QTest::addColumn<int>("storedValue");
        const int notKnown = static_cast<int>(ValueSource::NotKnown);
        const int meter = static_cast<int>(ValueSource::Meter);
        const int user = static_cast<int>(ValueSource::User);
        // The document starts with 8 as its moving average. While the source is not known that
        // number stays stored, but the view does not present it as a fact.
        QTest::newRow("file, untouched") << notKnown << "不明" << "" << notKnown << 8;
        // The number is 8 before and after; what the pick changes is the source.
        QTest::newRow("file, picked") << notKnown << "不明" << "  8" << user << 8;
        QTest::newRow("meter, untouched") << meter << "  8" << "" << meter << 8;
        QTest::newRow("meter, changed") << meter << "  8" << "  2" << user << 2;
        // Choosing the not-known entry gives up the source alone: its item data -1 must not be
        // stored as the average.
        QTest::newRow("meter, left to the meter") << meter << "  8" << "不明" << notKnown << 8;
    }

    void movingAverageFromNoMeterIsNotKnown()
    {
        QFETCH(int, source);
        // A new view is opened so that it finds the source already set in the document.
        m_view.reset();
        m_doc->movingAverageSource = static_cast<ValueSource>(source);
        OpenView();
        QTEST(List("movingAverage")->currentText(), "shown");
        QVERIFY(!Red("movingAverage"));
        QFETCH(QString, picked);
        // An empty text stands for a list the user does not touch.
        if (!picked.isEmpty())
            Pick(List("movingAverage"), picked);
        m_view->StoreToDocument();
        QTEST(static_cast<int>(m_doc->movingAverageSource), "storedSource");
        QTEST(m_doc->movingAverage, "storedValue");
    }

    // Raw numbers as the document holds them. The last row goes far beyond what could be typed,
    // and an untouched field must give even that back.
    void showThenStoreChangesNothing_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("point");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("limiter");
        QTest::addColumn<int>("angle");
        QTest::newRow("defaults") << 0 << 3 << 0 << 5000 << 1 << -15;
        QTest::newRow("scaling above 32767") << 0 << 4 << 0 << 40000 << 2000 << -100;
        // These numbers change when their text is read back in single precision; 251 would return
        // as 250. Untouched fields therefore have to keep the document's number.
        QTest::newRow("lossy in single precision") << 0 << 3 << 251 << 502 << 53 << 100;
        QTest::newRow("600A") << 5 << 1 << 0 << 6000 << 59 << 0;
        QTest::newRow("out of range values") << 0 << 2 << -5 << 2147483647 << 123456789 << -2147483647;
    }

    void showThenStoreChangesNothing()
    {
        QFETCH(int, range);
        QFETCH(int, point);
        QFETCH(int, angle);
        m_view.reset();
        m_doc->currentRange = range;
        m_doc->decimalPoint = point;
        QFETCH(int, low);
        m_doc->currentScaleLow = low;
        QFETCH(int, high);
        m_doc->currentScaleHigh = high;
        QFETCH(int, limiter);
        m_doc->lightLoadLimiter = limiter;
        // Gives the phases different values, so a mix-up is noticed. The lowest angle in the table
        // is -2147483647, which can still be negated in 32 bits.
        m_doc->pfCorrectionAngle = {angle, 0, -angle};
        m_doc->voltageRange = 2;
        m_doc->keyLock = 1;
        m_doc->movingAverage = 0;
        const ParameterValues before = ParametersOf(*m_doc);
        OpenView();
        // Three occasions to store follow one another: the direct call, the saving of the document
        // and the destruction of the view.
        m_view->StoreToDocument();
        m_view->OnDocumentSaving();
        m_view.reset();
        QCOMPARE(FirstChange(before, ParametersOf(*m_doc)), QString());
    }

    // Nothing is stored explicitly and no field is left: the destructor alone has to take in the
    // list, the angle and the half-finished scaling.
    void destroyedViewStoresWhatWasTyped()
    {
        Pick(List("movingAverage"), "  2");
        Type(Edit("angleS"), "2.5");
        Type(Low(), "1.000");
        m_view.reset();
        QCOMPARE(m_doc->movingAverage, 2);
        // The pick makes the user the source of the moving average, not just its number.
        QCOMPARE(m_doc->movingAverageSource, ValueSource::User);
        QCOMPARE(m_doc->pfCorrectionAngle[1], 25);
        QCOMPARE(m_doc->currentScaleLow, 1000);
        OpenView();
        QCOMPARE(Edit("angleS")->text(), QString("2.5"));
    }

    // The frame moves the focus away before it replaces the view: a scaling being typed is taken in.
    void switchingViewsWhileTypingAScaling()
    {
        // Declared before the application, so it is in place when that starts and is destroyed
        // after it.
        PrivateProfile profile;
        RunningApp run;
        CChildFrame* frame = run.app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        CLeftView* tree = frame->LeftView();
        tree->setCurrentItem(tree->ItemOf(ViewKind::Initial));
        auto* view = qobject_cast<CInitialView*>(frame->CurrentFormView());
        // This test relies on the real change of focus instead of Leave, and a widget has the
        // focus only in an active window.
        view->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view->window()));
        auto* low = view->findChild<QLineEdit*>("currentScaleLow");
        low->setFocus();
        QVERIFY(low->hasFocus());
        frame->GetDocument()->doMode[0] = 4;  // a low current alarm: its set value is the scaling's low
        Type(low, "1.000");
        // Navigating takes the focus from the field before the view goes, which makes 1.000 the
        // new lower end.
        tree->setCurrentItem(tree->ItemOf(ViewKind::Product));
        QCOMPARE(frame->GetDocument()->currentScaleLow, 1000);
        // The alarm follows because the scaling was taken in as on leaving the field; 1.000 is
        // 1000 counts.
        QCOMPARE(frame->GetDocument()->doSetValue[0], 1000);
    }

    // The limiter's 20.01 is just over its limit of 20.00. Navigation must then be refused with a
    // message naming field and range, and the page must stay.
    void inputErrorKeepsTheNavigationOnTheView()
    {
        PrivateProfile profile;
        RunningApp run;
        MessageRecorder messages;
        CChildFrame* frame = run.app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        CLeftView* tree = frame->LeftView();
        tree->setCurrentItem(tree->ItemOf(ViewKind::Initial));
        auto* view = qobject_cast<CInitialView*>(frame->CurrentFormView());
        QVERIFY(view);
        Type(view->findChild<QLineEdit*>("lightLoadLimiter"), "20.01");
        QVERIFY(frame->RightViewHasInputError());

        const QRect item = tree->visualItemRect(tree->ItemOf(ViewKind::DoDi));
        // A click as the user makes it; the tree takes mouse events on its viewport, in whose
        // coordinates the item's rectangle is given.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(messages.Texts(),
                 QStringList{QString::fromUtf8("入力値が異常のパラメタがあります\n軽負荷リミッタ: 0.01～20.00")});
        // The same object as before, not a new view of the same kind, so the wrong entry is still
        // there to be corrected.
        QCOMPARE(frame->CurrentFormView(), view);
    }
};

// Creates the QApplication that the widgets, events and focus handling need.
QTEST_MAIN(CInitialViewTest)
#include "CInitialViewTest.moc"

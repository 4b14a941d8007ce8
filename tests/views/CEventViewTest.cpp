/*
 * Drives the view of the three digital outputs and three digital inputs through its widgets and
 * compares the document with what was chosen or typed. Most tests write document fields, call
 * ShowFromDocument, act on widgets found by object name, and then store by StoreToDocument or by
 * destroying the view. A mode choice reaches the document at once, whereas a typed delay or set
 * value waits for the store. The last test runs the same view inside a document frame, where
 * navigating away stores it.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "ParameterValues.h"
#include "ShellFixture.h"
#include "ViewFixture.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/ParameterList.h"
#include "shell/CChildFrame.h"
#include "shell/CLeftView.h"
#include "shell/FieldAppearance.h"
#include "views/CEventView.h"

namespace {

using Values = ParameterValues;
using Channels = std::array<std::int32_t, 3>;  // DO 1..3 or DI 1..3

// The position is the mode number kept in doMode, so HA_A is 3 and LOGER is 8. The leading blanks
// belong to the item texts and must match exactly.
const QStringList kModeTexts{"  NON", " HA_V", " LA_V", " HA_A", " LA_A", " HA_W", " LA_W",
                             "  LOG", "LOGER", " wh_P", "  ERR", "  TS1", "  TS2", "  TS3"};
// The position is the function number kept in diMode, so M_cls is 3. A list on screen may be
// shorter, because functions taken by other inputs drop out of it.
const QStringList kInputTexts{"  NON", "  LOG", "wHcls", "M_cls", "LAtch"};

}  // namespace

// Widget names count outputs and inputs from 1, the arrays of the document from 0: mode2 belongs
// to doMode[1].
class CEventViewTest : public QObject, protected ViewFixture<CEventView> {
    Q_OBJECT

    PrivateProfile m_profile;
    // Not owned. It dangles once m_view is reset, so it has to be set again before Field is used.
    CEventView* m_shown = nullptr;  // m_view, or the view of a document frame

    // Looks the widget up by type and object name in the view under test. A miss ends the program,
    // so callers may use the result without a null check.
    template <typename Widget>
    Widget* Field(const QString& name) const
    {
        auto* widget = m_shown->findChild<Widget*>(name);
        if (!widget)
            qFatal("no field %s", qPrintable(name));
        return widget;
    }
    QComboBox* List(const QString& name) const { return Field<QComboBox>(name); }
    // The delay lists are editable; a list that is not has no line edit, and this would return
    // null.
    QLineEdit* DelayEdit(int output) const { return List("delay" + QString::number(output))->lineEdit(); }
    bool CaptionRed(const QString& field) const { return CaptionShowsError(Field<QLabel>(field + "Label")); }

    // Hides the fixture's function of the same name so that m_shown follows the newly opened view.
    void OpenView()
    {
        ViewFixture::OpenView();
        m_shown = m_view.get();
    }
    // The mode number serves as the list index, which holds because the mode lists offer all modes
    // in order. Choosing the index already shown emits no change signal.
    void ChooseMode(int output, int mode) { List("mode" + QString::number(output))->setCurrentIndex(mode); }
    void ChooseInput(int input, const QString& text)
    {
        // Found by text, since an item's index shifts when other inputs take functions out of this
        // list.
        QComboBox* list = List("di" + QString::number(input));
        const int index = list->findText(text);
        // A failure here returns from the helper alone; the calling test is marked as failed but
        // runs on.
        QVERIFY2(index >= 0, qPrintable(text));
        list->setCurrentIndex(index);
    }

private slots:
    // Qt Test calls this before every test function and again before every data row, so no row
    // sees the edits of another.
    void init()
    {
        m_doc = std::make_unique<Cglt30_loaderDoc>("VMR24", "1");
        OpenView();
    }

    void cleanup() { CloseView(); }

    void listsOfferTheirOptions_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("mode") << "mode2" << kModeTexts;
        QTest::newRow("latching") << "latching3" << QStringList{" off", " on"};
        QTest::newRow("delay") << "delay1" << QStringList{"off"};
        QTest::newRow("output characteristic") << "outputType1" << QStringList{"  no", "  nc"};
        QTest::newRow("pulse kind") << "pulseKind2"
                                    << QStringList{"   1w", "  10w", " 100w", "  1kw", " 10kw", "100kw"};
        QTest::newRow("DI") << "di3" << kInputTexts;
    }

    // The data behind an item is the number the document stores. With no function taken by another
    // input, it equals the item's index for di3 too.
    void listsOfferTheirOptions()
    {
        QFETCH(QString, list);
        QTEST(ItemTexts(List(list)), "texts");
        for (int i = 0; i < List(list)->count(); ++i)
            QCOMPARE(List(list)->itemData(i).toInt(), list.startsWith("delay") ? 0 : i);
    }

    // The set value is the shown number without its point: 5.500 with three decimals is 5500, and
    // -1.9999 with four is -19999. HA_A starts at 1.1 times the scaling's upper end, 5.000 x 1.1.
    // The voltage limit follows the range: 280.0 at 200V, 560.0 at 400V.
    void modeChangeSetsItsDefaults_data()
    {
        QTest::addColumn<int>("voltageRange");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("setValue");
        // Scaling 0.000 to 5.000 A, the document's default.
        QTest::newRow("HA_A") << 0 << 3 << "5.500" << 5500;
        QTest::newRow("LA_A") << 0 << 4 << "0.000" << 0;
        QTest::newRow("HA_V 200V") << 1 << 1 << "280.0" << 2800;
        QTest::newRow("HA_V 400V") << 2 << 1 << "560.0" << 5600;
        QTest::newRow("LA_V") << 2 << 2 << "0.0" << 0;
        QTest::newRow("HA_W 100V 5A") << 0 << 5 << "3.0000" << 30000;
        QTest::newRow("LA_W 100V 5A") << 0 << 6 << "-1.9999" << -19999;
        QTest::newRow("LOGER") << 0 << 8 << "0.0" << 0;
    }

    void modeChangeSetsItsDefaults()
    {
        QFETCH(int, voltageRange);
        QFETCH(int, mode);
        QFETCH(QString, shown);
        m_doc->voltageRange = voltageRange;
        // Starts from values that no row expects, so a default that is not written shows up. Mode
        // 7 is absent from the rows, which makes the choice below a real change.
        m_doc->doMode[1] = 7;
        m_doc->doSetValue[1] = 123;
        m_doc->doLatching[1] = 1;
        m_view->ShowFromDocument();
        QCOMPARE(List("latching2")->currentText(), QString(" on"));

        ChooseMode(2, mode);
        // No StoreToDocument comes before these checks: a mode change must write mode, set value
        // and latching straight away.
        QCOMPARE(m_doc->doMode[1], mode);
        QTEST(m_doc->doSetValue[1], "setValue");
        QCOMPARE(m_doc->doLatching[1], 0);
        QCOMPARE(Field<QLineEdit>("setValue2")->text(), shown);
        QCOMPARE(List("latching2")->currentText(), QString(" off"));
        // The other outputs are left alone.
        QCOMPARE(m_doc->doMode[0], 0);
        QCOMPARE(m_doc->doMode[2], 0);
    }

    // HA_V and LA_W use everything but the pulse kind, LOGER uses the pulse kind and the
    // characteristic, and NON uses nothing.
    void modeEnablesWhatItUses_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<bool>>("enabled");  // set value, latching, delay, characteristic, pulse kind
        QTest::newRow("NON") << 0 << QList<bool>{false, false, false, false, false};
        QTest::newRow("HA_V") << 1 << QList<bool>{true, true, true, true, false};
        QTest::newRow("LA_W") << 6 << QList<bool>{true, true, true, true, false};
        QTest::newRow("LOG") << 7 << QList<bool>{false, false, false, true, false};
        QTest::newRow("LOGER") << 8 << QList<bool>{false, false, false, true, true};
        QTest::newRow("wh_P") << 9 << QList<bool>{false, false, false, true, false};
        QTest::newRow("TS3") << 13 << QList<bool>{false, false, false, true, false};
    }

    void modeEnablesWhatItUses()
    {
        QFETCH(int, mode);
        QFETCH(QList<bool>, enabled);
        // Without this step the NON row would choose the index already shown, and no change would
        // be handled.
        ChooseMode(3, 5);  // start from another rule than the one tested
        ChooseMode(3, mode);
        const QStringList fields{"setValue3", "latching3", "delay3", "outputType3", "pulseKind3"};
        for (qsizetype i = 0; i < fields.size(); ++i)
            QVERIFY2(Field<QWidget>(fields[i])->isEnabled() == enabled[i], qPrintable(fields[i]));
        QVERIFY(List("mode3")->isEnabled());

        // The same rules hold for a mode shown from the document.
        m_doc->doMode[0] = mode;
        // Output 1 takes the mode from the document here, whereas output 3 above got it through
        // the list.
        m_view->ShowFromDocument();
        QCOMPARE(Field<QWidget>("pulseKind1")->isEnabled(), enabled[4]);
        QCOMPARE(Field<QWidget>("setValue1")->isEnabled(), enabled[0]);
    }

    // Valid are off in any case and 0.0 to 1000.0 with at most one decimal. Length counts as well:
    // 0000001 has seven characters and is an error though its value is in range, while the blanks
    // around 1000.0 are not counted. Only the word off is rewritten in the field; numbers stay as
    // typed.
    void delayIsCheckedAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("shown");
        QTest::newRow("OFF with blanks") << " OFF " << false << "off";
        QTest::newRow("Off") << "Off" << false << "off";
        QTest::newRow("0.0") << "0.0" << false << "0.0";
        QTest::newRow("1000.0") << "1000.0" << false << "1000.0";
        QTest::newRow("1000.1") << "1000.1" << true << "1000.1";
        QTest::newRow("two decimals") << "2.55" << true << "2.55";
        QTest::newRow("negative") << "-1" << true << "-1";
        QTest::newRow("letters") << "abc" << true << "abc";
        QTest::newRow("seven characters") << "0000001" << true << "0000001";
        QTest::newRow("blanks do not count") << " 1000.0 " << false << " 1000.0 ";
    }

    void delayIsCheckedAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, error);
        // Mode 1 enables the delay field, which could not take keystrokes while disabled.
        m_doc->doMode[1] = 1;
        m_view->ShowFromDocument();
        // The field starts with the shown delay, and the typed characters would otherwise be added
        // to it.
        DelayEdit(2)->clear();
        QTest::keyClicks(DelayEdit(2), typed);
        QTEST(DelayEdit(2)->text(), "shown");
        QCOMPARE(CaptionRed("delay2"), error);
        // The whole flag word is compared, so an error wrongly raised for another field fails as
        // well.
        QCOMPARE(m_view->ErrorFlags(), error ? CEventView::kDelayErrors[1] : 0u);
        // A corrected entry clears the mark.
        DelayEdit(2)->setText("12.5");
        QVERIFY(!CaptionRed("delay2"));
        QVERIFY(!m_view->HasInputError());
    }

    // The document holds tenths: 0.5 is stored as 5 and 1000.0 as 10000. Zero and off are the same
    // value, so a stored 0 comes back as off; the unreadable x is stored as 0 too but stays on
    // screen.
    void delayIsStored_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("off") << "off" << 0 << "off";
        QTest::newRow("0") << "0" << 0 << "off";
        QTest::newRow("0.5") << "0.5" << 5 << "0.5";
        QTest::newRow("1000.0") << "1000.0" << 10000 << "1000.0";
        QTest::newRow("not a number") << "x" << 0 << "x";
    }

    void delayIsStored()
    {
        QFETCH(QString, text);
        // Starting from 37 makes the rows that expect 0 prove that something was stored.
        m_doc->doDelay[0] = 37;
        m_view->ShowFromDocument();
        QCOMPARE(DelayEdit(1)->text(), QString("3.7"));
        DelayEdit(1)->setText(text);
        m_view->StoreToDocument();
        QTEST(m_doc->doDelay[0], "stored");
        QTEST(DelayEdit(1)->text(), "shownAfter");
    }

    // The three decimals of HA_A turn 9.25 into 9250, although just two were entered.
    void setValueIsStoredUnchecked()
    {
        ChooseMode(1, 3);  // HA_A: 3 decimals
        Field<QLineEdit>("setValue1")->setText("9.25");
        QVERIFY(!CaptionRed("setValue1"));
        QVERIFY(!m_view->HasInputError());
        m_view->StoreToDocument();
        QCOMPARE(m_doc->doSetValue[0], 9250);
    }

    // Seven digits are typed, and the seventh must not arrive.
    void setValueTypingStopsAtSixCharacters()
    {
        ChooseMode(1, 1);
        Field<QLineEdit>("setValue1")->clear();
        QTest::keyClicks(Field<QLineEdit>("setValue1"), "1234567");
        QCOMPARE(Field<QLineEdit>("setValue1")->text(), QString("123456"));
    }

    // A function given to one input disappears from the lists of the others and comes back when it
    // is released. NON is exempt and may be chosen by several inputs at once.
    void inputsNeverShareAFunction()
    {
        ChooseInput(1, "  LOG");
        QCOMPARE(ItemTexts(List("di1")), kInputTexts);
        for (const char* other : {"di2", "di3"})
            QCOMPARE(ItemTexts(List(other)), (QStringList{"  NON", "wHcls", "M_cls", "LAtch"}));

        // The third list now lacks both taken functions, while the first keeps its own choice.
        ChooseInput(2, "M_cls");
        QCOMPARE(ItemTexts(List("di3")), (QStringList{"  NON", "wHcls", "LAtch"}));
        QCOMPARE(List("di1")->currentText(), QString("  LOG"));

        ChooseInput(1, "  NON");
        // The released function returns to its usual place after NON, not to the end of the list.
        QCOMPARE(ItemTexts(List("di3")), (QStringList{"  NON", "  LOG", "wHcls", "LAtch"}));
        QCOMPARE(List("di2")->currentText(), QString("M_cls"));

        m_view->StoreToDocument();
        // M_cls is stored as 3, its function number, although it stood at index 2 of the shortened
        // list when it was picked.
        QCOMPARE(m_doc->diMode, (Channels{0, 3, 0}));
    }

    void sharedFunctionInDocumentShowsAndStoresNon()
    {
        // Inputs 1 and 2 both hold LOG, a state the lists themselves never offer. Neither wins:
        // both show NON.
        m_doc->diMode = {1, 1, 2};
        m_view->ShowFromDocument();
        QCOMPARE(List("di1")->currentText(), QString("  NON"));
        QCOMPARE(List("di2")->currentText(), QString("  NON"));
        QCOMPARE(List("di3")->currentText(), QString("wHcls"));
        // Given to no input, the function is on offer again.
        QVERIFY(ItemTexts(List("di3")).contains("  LOG"));
        // Showing alone leaves the document as it was; the conflict is settled there when the view
        // is destroyed and stores its fields.
        QCOMPARE(m_doc->diMode, (Channels{1, 1, 2}));
        m_view.reset();
        QCOMPARE(m_doc->diMode, (Channels{0, 0, 2}));
    }

    // The numbers 20, 65535, 2, 9 and 7 have no item in their lists. The view must show no
    // selection, mark the caption and hand the same numbers back.
    void valuesOutsideTheListsAreShownEmptyAndKept()
    {
        m_doc->doMode = {20, 3, 0};
        m_doc->doSetValue = {77, 4545, 0};
        m_doc->doLatching = {0, 65535, 0};
        m_doc->doOutputType = {0, 0, 2};
        m_doc->doPulseKind = {9, 0, 0};
        m_doc->diMode = {0, 7, 1};
        const Values before = ParametersOf(*m_doc);
        m_view->ShowFromDocument();

        for (const char* field : {"mode1", "latching2", "outputType3", "pulseKind1", "di2"}) {
            QVERIFY2(List(field)->currentIndex() < 0, field);
            QVERIFY2(CaptionRed(field), field);
        }
        QVERIFY(!CaptionRed("mode2"));
        // A marked list is no input error, which is reserved for entries the user has to correct.
        QVERIFY(!m_view->HasInputError());
        // An unknown mode uses no field.
        QVERIFY(!Field<QWidget>("setValue1")->isEnabled());
        QVERIFY(!Field<QWidget>("delay1")->isEnabled());
        // The input with an unknown function keeps it when another input changes.
        ChooseInput(1, "wHcls");
        // Choosing for input 1 changes what the other inputs may offer; the unknown 7 must not
        // turn into a listed function on the way.
        QVERIFY(List("di2")->currentIndex() < 0);
        // Restores the 0 that input 1 had, so that the comparison with the earlier snapshot holds.
        ChooseInput(1, "  NON");

        m_view.reset();
        QCOMPARE(ParametersOf(*m_doc), before);
    }

    // Each column holds the raw numbers for the three channels, in the units of the document.
    void showThenStoreChangesNothing_data()
    {
        QTest::addColumn<Channels>("mode");
        QTest::addColumn<Channels>("setValue");
        QTest::addColumn<Channels>("delay");
        QTest::addColumn<Channels>("latching");
        QTest::addColumn<Channels>("pulseKind");
        QTest::addColumn<Channels>("inputs");
        QTest::newRow("defaults") << Channels{0, 0, 0} << Channels{0, 0, 0} << Channels{0, 0, 0} << Channels{0, 0, 0}
                                  << Channels{0, 0, 0} << Channels{0, 0, 0};
        // 30000 and -19999 are 3.0000 and -1.9999, the power defaults; delays 0 and 10000 are off
        // and 1000.0.
        QTest::newRow("power limits, delay off and at its ends")
            << Channels{5, 6, 6} << Channels{30000, -19999, 123} << Channels{0, 10000, 1} << Channels{1, 0, 1}
            << Channels{0, 0, 0} << Channels{1, 2, 3};
        QTest::newRow("current and voltage alarms")
            << Channels{3, 4, 1} << Channels{5500, 4999, 1399} << Channels{25, 999, 9999} << Channels{1, 1, 0}
            << Channels{0, 0, 0} << Channels{4, 0, 2};
        // Modes 8, 9 and 13 use neither set value nor delay, so even a delay of -20 or 20000,
        // which could not be typed without an error, has to survive.
        QTest::newRow("other modes keep their numbers")
            << Channels{8, 9, 13} << Channels{5, -3, 1000000} << Channels{-20, 20000, 123456789} << Channels{1, 0, 1}
            << Channels{5, 3, 0} << Channels{0, 0, 0};
    }

    void showThenStoreChangesNothing()
    {
        // The view was opened by init with the defaults, so these values appear in it only after
        // ShowFromDocument below.
        QFETCH(Channels, mode);
        m_doc->doMode = mode;
        QFETCH(Channels, setValue);
        m_doc->doSetValue = setValue;
        QFETCH(Channels, delay);
        m_doc->doDelay = delay;
        QFETCH(Channels, latching);
        m_doc->doLatching = latching;
        QFETCH(Channels, pulseKind);
        m_doc->doPulseKind = pulseKind;
        QFETCH(Channels, inputs);
        m_doc->diMode = inputs;
        m_doc->doOutputType = {1, 0, 1};
        const Values before = ParametersOf(*m_doc);

        m_view->ShowFromDocument();
        // Saving and destroying are separate occasions to store, and the document is compared
        // after both.
        m_view->OnDocumentSaving();
        QCOMPARE(ParametersOf(*m_doc), before);
        m_view.reset();
        QCOMPARE(ParametersOf(*m_doc), before);
    }

    void documentFrameShowsTheViewAndKeepsItsEdits()
    {
        // The fixture's view goes first; from here m_shown is invalid until showDoDi assigns the
        // view of the frame.
        m_view.reset();
        RunningApp run;
        CChildFrame* frame = run.app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        CLeftView* tree = frame->LeftView();
        // Selecting the tree item brings up the page. The view is fetched anew on each call, since
        // leaving the page may have replaced it.
        const auto showDoDi = [&] {
            tree->setCurrentItem(tree->ItemOf(ViewKind::DoDi));
            m_shown = qobject_cast<CEventView*>(frame->CurrentFormView());
            QVERIFY(m_shown);
        };
        showDoDi();
        ChooseMode(1, 1);
        DelayEdit(1)->setText("2.5");

        tree->setCurrentItem(tree->ItemOf(ViewKind::Product));
        // Leaving the page is enough to store 2.5 as 25 tenths; no explicit store is called.
        QCOMPARE(frame->GetDocument()->doDelay[0], 25);
        showDoDi();
        QCOMPARE(List("mode1")->currentText(), QString(" HA_V"));
        QCOMPARE(DelayEdit(1)->text(), QString("2.5"));

        // An invalid delay holds the view.
        DelayEdit(1)->setText("1000.1");
        QVERIFY(frame->RightViewHasInputError());
        // A valid delay again, so that no input error is pending when the application ends.
        DelayEdit(1)->setText("1");
    }
};

// Creates the QApplication that widgets need before any test runs.
QTEST_MAIN(CEventViewTest)
#include "CEventViewTest.moc"

/*
 * Checks the form that edits time signals page by page, one page for each pair of time signal and
 * sub-signal. The document is filled with distinct values before the view opens; the tests then
 * switch tabs, edit fields and compare the widgets and the document. An edit stays in the widgets
 * until the page is left, the document is saved, StoreToDocument is called or the view is
 * destroyed. Invalid times keep a user on the page and are left out of a store, and values the
 * form cannot represent must survive in the document unchanged.
 */
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <memory>
#include <tuple>

#include "ShellFixture.h"
#include "ViewFixture.h"
#include "document/Cglt30_loaderDoc.h"
#include "shell/CChildFrame.h"
#include "shell/CLeftView.h"
#include "shell/FieldAppearance.h"
#include "views/CTSFormView.h"

namespace {

// Hour in the upper part, minute in the low 8 bits: 07:30 is 7 * 256 + 30 = 1822. Nothing is
// range-checked, so the tests can also build damaged times such as 07:100.
constexpr std::int32_t Packed(int hour, int minute) { return hour * 256 + minute; }

// A different value for every sub-signal, so a page shown or stored in the wrong
// place shows up.
void FillTimeSignals(Cglt30_loaderDoc& doc)
{
    for (std::size_t t = 0; t < Cglt30_loaderDoc::kTimeSignals; ++t) {
        // Only the second time signal is off, which gives the tests both states to start from.
        doc.tsEnable[t] = t == 1 ? 0 : 1;
        for (std::size_t s = 0; s < Cglt30_loaderDoc::kSubSignals; ++s) {
            // Runs through all the pages in order, 0 to 47 with three signals of 16. TS03
            // sub-signal E is 2 * 16 + 4 = 36: start weekday 36 % 8 = 4, start time 36 % 24 = 12
            // and 36 % 60 = 36, so 12:36.
            const int n = static_cast<int>(t * Cglt30_loaderDoc::kSubSignals + s);
            doc.tsStartWeekday[t][s] = n % 8;
            doc.tsStartTime[t][s] = Packed(n % 24, n % 60);
            doc.tsEndWeekday[t][s] = (n + 3) % 8;
            doc.tsEndTime[t][s] = Packed(23 - n % 24, 59 - n % 60);
        }
    }
    // Replaces the 00:00 that n = 0 gives, so the first page starts with a time that is not zero
    // and that no other page has.
    doc.tsStartTime[0][0] = Packed(7, 30);
}

// A copy of all the time signal fields. The defaulted comparison covers every element, so one
// changed value on any page makes two copies unequal.
struct TimeSignalValues {
    std::array<std::int32_t, Cglt30_loaderDoc::kTimeSignals> enable;
    Cglt30_loaderDoc::SubSignalValues startWeekday, startTime, endWeekday, endTime;
    bool operator==(const TimeSignalValues&) const = default;
};

// The order must match the members of TimeSignalValues: the four sub-signal tables have the same
// type, so the compiler would not notice a swap.
TimeSignalValues ValuesOf(const Cglt30_loaderDoc& doc)
{
    return {doc.tsEnable, doc.tsStartWeekday, doc.tsStartTime, doc.tsEndWeekday, doc.tsEndTime};
}

}  // namespace

class CTSFormViewTest : public QObject, protected ViewFixture<CTSFormView> {
    Q_OBJECT


    template <typename Widget>
    Widget* Find(const char* name) const
    {
        auto* widget = m_view->findChild<Widget*>(QString::fromLatin1(name));
        // Ends the whole run with the control's name, as a missing control or one of another type
        // would otherwise surface as a null pointer in some test.
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QTabBar* TimeSignalTabs() const { return Find<QTabBar>("timeSignalTabs"); }
    QTabBar* SubSignalTabs() const { return Find<QTabBar>("subSignalTabs"); }
    QComboBox* Enable() const { return Find<QComboBox>("enable"); }
    QLineEdit* StartTime() const { return Find<QLineEdit>("startTime"); }
    QLineEdit* EndTime() const { return Find<QLineEdit>("endTime"); }
    // Errors are shown on a field's caption, so this takes the label's name and not the field's.
    bool Red(const char* caption) const { return CaptionShowsError(Find<QLabel>(caption)); }

    // What the page shows, as the texts the user reads.
    QStringList Page() const
    {
        return {Find<QLabel>("enableLabel")->text(),
                Enable()->currentText(),
                Find<QComboBox>("startWeekday")->currentText(),
                StartTime()->text(),
                Find<QComboBox>("endWeekday")->currentText(),
                EndTime()->text()};
    }

private slots:
    // Several tests show the view and then destroy it; closing the last window would otherwise ask
    // the application to quit with tests still to run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init()
    {
        m_doc = std::make_unique<Cglt30_loaderDoc>("VMR24_1", "1");
        // Has to come before OpenView so that the first page shows these values.
        FillTimeSignals(*m_doc);
        OpenView();
    }

    void cleanup() { CloseView(); }

    void showsFirstPageWithItsTabsAndLists()
    {
        QCOMPARE(TimeSignalTabs()->count(), 3);
        QCOMPARE(TimeSignalTabs()->tabText(2), QStringLiteral("TS03"));
        QCOMPARE(SubSignalTabs()->count(), 16);
        QCOMPARE(SubSignalTabs()->tabText(0), QStringLiteral("A"));
        QCOMPARE(SubSignalTabs()->tabText(15), QStringLiteral("P"));
        QCOMPARE(Enable()->itemText(1), QStringLiteral("o n"));
        QCOMPARE(Find<QComboBox>("endWeekday")->itemText(7), QStringLiteral("sat"));
        // Page n = 0: start weekday 0 is "off", end weekday (0 + 3) % 8 = 3 is "tue", and the end
        // time is 23 - 0 and 59 - 0.
        QCOMPARE(Page(), QStringList({"タイムシグナル 1", "o n", "off", "07:30", "tue", "23:59"}));
        QVERIFY(!m_view->HasInputError());
    }

    void choosingATimeSignalShowsItsSubSignalA()
    {
        // Moves off sub-signal A first, so that the return to it below is a real change.
        SubSignalTabs()->setCurrentIndex(2);
        TimeSignalTabs()->setCurrentIndex(1);
        QCOMPARE(SubSignalTabs()->currentIndex(), 0);
        // TS02 sub-signal A is number 16: weekdays off and tue, times 16:16 and 07:43.
        QCOMPARE(Page(), QStringList({"タイムシグナル 2", "off", "off", "16:16", "tue", "07:43"}));
    }

    void anEditSurvivesAChangeOfTab_data()
    {
        QTest::addColumn<bool>("viaTimeSignal");
        QTest::newRow("sub-signal D and back") << false;
        QTest::newRow("TS02 and back") << true;
    }

    void anEditSurvivesAChangeOfTab()
    {
        QFETCH(bool, viaTimeSignal);
        SubSignalTabs()->setCurrentIndex(2);
        Find<QComboBox>("startWeekday")->setCurrentIndex(5);
        StartTime()->setText("9:05");
        // Switching the signal off disables the fields, yet the edits made before it must still be
        // stored.
        Enable()->setCurrentIndex(0);
        QCOMPARE(m_doc->tsStartTime[0][2], Packed(2, 2));  // not yet stored

        // Both routes leave the page, and both must store its weekday and time; only the time
        // signal route stores the on/off value as well.
        QTabBar* tabs = viaTimeSignal ? TimeSignalTabs() : SubSignalTabs();
        tabs->setCurrentIndex(viaTimeSignal ? 1 : 3);
        QCOMPARE(m_doc->tsStartWeekday[0][2], 5);
        QCOMPARE(m_doc->tsStartTime[0][2], Packed(9, 5));
        // Only a change of time signal stores its on/off value.
        QCOMPARE(m_doc->tsEnable[0], viaTimeSignal ? 0 : 1);

        tabs->setCurrentIndex(viaTimeSignal ? 0 : 2);
        // Coming back through the time signal tabs lands on sub-signal A, so C has to be chosen
        // again. On the other route this changes nothing.
        SubSignalTabs()->setCurrentIndex(2);
        QCOMPARE(Find<QComboBox>("startWeekday")->currentText(), QStringLiteral("thu"));
        // Typed as 9:05, but shown again from the document with a two-digit hour.
        QCOMPARE(StartTime()->text(), QStringLiteral("09:05"));
    }

    void onOffEnablesEverySubSignalsFields()
    {
        const auto fieldsEnabled = [this] {
            const QList<QWidget*> fields{Find<QComboBox>("startWeekday"), StartTime(), Find<QComboBox>("endWeekday"),
                                         EndTime()};
            // Counts the enabled fields, so 0 and 4 mean none and all, and a partly enabled page
            // fails either check.
            return std::count_if(fields.begin(), fields.end(), [](QWidget* w) { return w->isEnabled(); });
        };
        TimeSignalTabs()->setCurrentIndex(1);  // TS02 is off
        for (int s = 0; s < 16; ++s) {
            SubSignalTabs()->setCurrentIndex(s);
            QCOMPARE(fieldsEnabled(), 0);
        }
        Enable()->setCurrentIndex(1);
        QCOMPARE(fieldsEnabled(), 4);
        QCOMPARE(m_doc->tsEnable[1], 0);  // stored with the page only
        // The new page is enabled although the document still says off: the fields follow the list
        // on screen, not the stored value.
        SubSignalTabs()->setCurrentIndex(5);
        QCOMPARE(fieldsEnabled(), 4);
        Enable()->setCurrentIndex(0);
        QCOMPARE(fieldsEnabled(), 0);
    }

    void timeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");  // -1: not a time, the document keeps its value
        // The hour may have one or two digits, from 0 to 23; the minute needs exactly two, up to
        // 59. Blanks, a missing or moved colon and digits of other scripts are refused.
        QTest::newRow("H:MM") << "7:30" << Packed(7, 30);
        QTest::newRow("HH:MM") << "07:30" << Packed(7, 30);
        QTest::newRow("midnight") << "0:00" << 0;
        QTest::newRow("last minute") << "23:59" << Packed(23, 59);
        QTest::newRow("19 o'clock") << "19:59" << Packed(19, 59);
        QTest::newRow("hour 24") << "24:00" << -1;
        QTest::newRow("hour 25") << "25:00" << -1;
        QTest::newRow("hour 30") << "30:00" << -1;
        QTest::newRow("minute 60") << "7:60" << -1;
        QTest::newRow("no colon") << "730" << -1;
        QTest::newRow("one minute digit") << "07:3" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letter") << "7:3a" << -1;
        QTest::newRow("leading blank") << " 7:30" << -1;
        QTest::newRow("colon moved") << "073:0" << -1;
        QTest::newRow("other script's digits") << "٧:٣٠" << -1;
    }

    void timeTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, stored);
        const bool valid = stored >= 0;
        // Tests one field at a time: exactly its own error bit may be set, and 12:00 clears it
        // before the other field has its turn.
        for (auto [edit, caption, bit] : {std::tuple{StartTime(), "startTimeLabel", CTSFormView::kStartTimeError},
                                          std::tuple{EndTime(), "endTimeLabel", CTSFormView::kEndTimeError}}) {
            edit->setText(text);
            QCOMPARE(Red(caption), !valid);
            QCOMPARE(m_view->ErrorFlags(), valid ? 0u : bit);
            edit->setText("12:00");
            QVERIFY(!m_view->HasInputError());
        }
        // Nothing has been stored yet, so this still holds the filled values 07:30 and 23:59,
        // which an invalid text must leave alone.
        const TimeSignalValues before = ValuesOf(*m_doc);
        StartTime()->setText(text);
        EndTime()->setText(text);
        // Stores without changing the page; an invalid time is skipped and does not stop the call.
        m_view->StoreToDocument();
        QCOMPARE(m_doc->tsStartTime[0][0], valid ? stored : before.startTime[0][0]);
        QCOMPARE(m_doc->tsEndTime[0][0], valid ? stored : before.endTime[0][0]);
    }

    void typingStopsAtFiveCharacters()
    {
        StartTime()->clear();
        QTest::keyClicks(StartTime(), "12:345");
        QCOMPARE(StartTime()->text(), QStringLiteral("12:34"));
    }

    void anInvalidTimeRefusesAChangeOfTab_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("named");
        const QString start = QString::fromUtf8("開始指定 時刻: 00:00～23:59");
        const QString end = QString::fromUtf8("終了指定 時刻: 00:00～23:59");
        // Each tab bar is paired with each time field; the message must name the field that is
        // wrong.
        QTest::newRow("time signal, start") << "timeSignalTabs"
                                            << "startTime" << start;
        QTest::newRow("time signal, end") << "timeSignalTabs"
                                          << "endTime" << end;
        QTest::newRow("sub-signal, start") << "subSignalTabs"
                                           << "startTime" << start;
        QTest::newRow("sub-signal, end") << "subSignalTabs"
                                         << "endTime" << end;
    }

    void anInvalidTimeRefusesAChangeOfTab()
    {
        QFETCH(QString, tabs);
        QFETCH(QString, field);
        QFETCH(QString, named);
        // Records the message requests so that the test can read their text and caption.
        MessageRecorder messages;
        m_view->show();
        // The click below goes to a position inside the tab bar, so the window must be on screen
        // and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        auto* bar = Find<QTabBar>(qPrintable(tabs));
        auto* edit = Find<QLineEdit>(qPrintable(field));
        edit->clear();
        QTest::keyClicks(edit, "25:00");
        const QStringList page = Page();

        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        // One message for the one refused click. The tab and every text on the page, the invalid
        // 25:00 included, must be as before.
        QCOMPARE(messages.requests.size(), 1);
        QCOMPARE(messages.requests[0].text, QString::fromUtf8("入力値が異常のパラメタがあります\n") + named);
        QCOMPARE(messages.requests[0].caption, QStringLiteral("入力範囲エラー"));
        QCOMPARE(bar->currentIndex(), 0);
        QCOMPARE(Page(), page);

        edit->setText("23:59");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        // Still one request: the corrected time lets the second click through without a message.
        QCOMPARE(messages.requests.size(), 1);
        QCOMPARE(bar->currentIndex(), 2);
    }

    // A damaged file or an odd meter answer: the value is shown as no choice with
    // a red caption, does not block leaving, and stays in the document.
    void anOutOfListValueIsShownEmptyAndKept_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("caption");
        QTest::newRow("start weekday") << "startWeekday"
                                       << "startWeekdayLabel";
        QTest::newRow("end weekday") << "endWeekday"
                                     << "endWeekdayLabel";
        QTest::newRow("on/off") << "enable"
                                << "enableLabel";
    }

    void anOutOfListValueIsShownEmptyAndKept()
    {
        QFETCH(QString, list);
        QFETCH(QString, caption);
        // Damages only the list under test and gives the others valid values. The weekday lists
        // hold 0 to 7, so 9 and -1 lie outside; the on/off list holds 0 and 1, so 2 does.
        m_doc->tsStartWeekday[0][0] = list == "startWeekday" ? 9 : 1;
        m_doc->tsEndWeekday[0][0] = list == "endWeekday" ? -1 : 1;
        m_doc->tsEnable[0] = list == "enable" ? 2 : 1;
        const TimeSignalValues damaged = ValuesOf(*m_doc);
        // The view was opened on the undamaged values, so it has to read the document again.
        m_view->ShowFromDocument();

        QCOMPARE(Find<QComboBox>(qPrintable(list))->currentIndex(), -1);
        QVERIFY(Red(qPrintable(caption)));
        QVERIFY(!m_view->HasInputError());
        // Leaving the page and destroying the view both store it, and neither may write the empty
        // choice over the damaged value.
        TimeSignalTabs()->setCurrentIndex(2);
        TimeSignalTabs()->setCurrentIndex(0);
        m_view.reset();
        QVERIFY(ValuesOf(*m_doc) == damaged);
    }

    void aDamagedTimeIsShownWholeAndKept_data()
    {
        QTest::addColumn<int>("packed");
        QTest::addColumn<QString>("shown");
        // Three of these texts have six characters, more than can be typed, and must not be cut.
        // For -1 the split is hour -1 and minute 255, because -1 * 256 + 255 = -1.
        QTest::newRow("hour 100") << Packed(100, 0) << "100:00";
        QTest::newRow("minute 100") << Packed(7, 100) << "07:100";
        QTest::newRow("hour 24") << Packed(24, 0) << "24:00";
        QTest::newRow("negative") << -1 << "-1:255";
    }

    void aDamagedTimeIsShownWholeAndKept()
    {
        QFETCH(int, packed);
        m_doc->tsEndTime[0][0] = packed;
        m_view->ShowFromDocument();
        QTEST(EndTime()->text(), "shown");
        QVERIFY(Red("endTimeLabel"));
        // Unlike a list without a choice, a damaged time counts as an input error.
        QCOMPARE(m_view->ErrorFlags(), CTSFormView::kEndTimeError);
        m_view->StoreToDocument();
        QCOMPARE(m_doc->tsEndTime[0][0], packed);
        // Correcting it ends the damage.
        EndTime()->setText("7:30");
        m_view->StoreToDocument();
        QCOMPARE(m_doc->tsEndTime[0][0], Packed(7, 30));
    }

    void showingEveryPageAndStoringChangesNothing()
    {
        const TimeSignalValues before = ValuesOf(*m_doc);
        // Every change of tab stores the page being left, so going through all the pages writes
        // each one back, and destroying the view stores the last.
        for (int t = 0; t < 3; ++t) {
            TimeSignalTabs()->setCurrentIndex(t);
            for (int s = 0; s < 16; ++s)
                SubSignalTabs()->setCurrentIndex(s);
        }
        m_view.reset();
        QVERIFY(ValuesOf(*m_doc) == before);
    }

    void showFromDocumentReturnsToTheFirstPage()
    {
        TimeSignalTabs()->setCurrentIndex(2);
        SubSignalTabs()->setCurrentIndex(4);
        // Changed behind the view's back: the reload must show this time and not write the old
        // page over it.
        m_doc->tsStartTime[0][0] = Packed(6, 0);
        m_view->ShowFromDocument();
        QCOMPARE(TimeSignalTabs()->currentIndex(), 0);
        QCOMPARE(SubSignalTabs()->currentIndex(), 0);
        QCOMPARE(StartTime()->text(), QStringLiteral("06:00"));
        // And the page now shown is the one a store writes.
        StartTime()->setText("6:15");
        m_view->StoreToDocument();
        QCOMPARE(m_doc->tsStartTime[0][0], Packed(6, 15));
        // The store went to the first page: TS03 sub-signal E, shown before the reload, still has
        // its filled 12:36.
        QCOMPARE(m_doc->tsStartTime[2][4], Packed(12, 36));
    }

    void savingStoresThePageShownEvenWithAnInvalidTime()
    {
        SubSignalTabs()->setCurrentIndex(1);
        Find<QComboBox>("endWeekday")->setCurrentIndex(6);
        StartTime()->setText("25:00");
        // Sub-signal B has n = 1, so this is 01:01, or 257. Saving must keep it while storing the
        // weekday from the same page.
        const std::int32_t startTime = m_doc->tsStartTime[0][1];
        m_view->OnDocumentSaving();
        QCOMPARE(m_doc->tsEndWeekday[0][1], 6);
        QCOMPARE(m_doc->tsStartTime[0][1], startTime);
    }

    void subSignalBoxKeepsItsMinimumWidthAndWidensWithTheView()
    {
        auto* tabs = SubSignalTabs();
        auto* box = Find<QGroupBox>("subSignalBox");
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Narrower than the minimum widths checked below, so the box and its tabs must keep their
        // size instead of shrinking with the view.
        m_view->resize(200, 400);
        QApplication::processEvents();
        QVERIFY(tabs->width() >= 418);
        QVERIFY(box->width() >= 441);
        m_view->resize(900, 400);
        // Lets the pending layout work finish; widths read before that could still be the old
        // ones.
        QApplication::processEvents();
        const int tabsAt900 = tabs->width();
        const int boxAt900 = box->width();
        m_view->resize(1200, 400);
        QApplication::processEvents();
        // Comparing two wide sizes avoids depending on margins: 1200 - 900 = 300 extra pixels must
        // all go to the tabs and the box.
        QCOMPARE(tabs->width(), tabsAt900 + 300);
        QCOMPARE(box->width(), boxAt900 + 300);
    }

    void theTimeSignalNodeShowsThisView()
    {
        // Declared before the application, so it is in place when that starts and is destroyed
        // after it.
        PrivateProfile profile;
        RunningApp run;
        CChildFrame* frame = run.app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        CLeftView* tree = frame->LeftView();
        tree->setCurrentItem(tree->ItemOf(ViewKind::TimeSignal));
        auto* view = qobject_cast<CTSFormView*>(frame->CurrentFormView());
        QVERIFY(view);
        view->findChild<QLineEdit*>("startTime")->setText("7:30");
        // Choosing another node leaves the view, and that alone must store the time; nothing is
        // saved or closed here.
        tree->setCurrentItem(tree->ItemOf(ViewKind::Product));
        QCOMPARE(frame->GetDocument()->tsStartTime[0][0], Packed(7, 30));
    }
};

QTEST_MAIN(CTSFormViewTest)
#include "CTSFormViewTest.moc"

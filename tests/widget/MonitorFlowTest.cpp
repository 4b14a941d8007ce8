/*
 * Drives the monitor command through a whole run: the question before the start, the readings that
 * reach documents, views and files, and the stop with the release of the serial line. Simulated
 * meters answer on the port, while the shell fixture records message boxes and answers them. Most
 * tests create a document for a meter address, trigger the command once to start and once more to
 * stop, and poll the document's texts to learn that a reading has arrived. The command states show
 * whether the line is free again, which can come later than the end of monitoring.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include "FakeSysfs.h"
#endif
#include "MissingDevice.h"
#include "ShellTest.h"
#include "TemporaryFolder.h"
#include "WindowSimulator.h"
#include "document/Cglt30_loaderDoc.h"
#include "serial/exchange/comm.h"
#include "shell/CChildFrame.h"
#include "shell/CGlt30FormView.h"
#include "shell/CMainFrame.h"
#include "shell/CProgressStatusBar.h"
#include "shell/CommandIds.h"
#include "shell/MonitorController.h"
#include "shell/TrendWindow.h"

// The monitor command of the main window, against simulated meters on COM1.
class MonitorFlowTest : public ShellTest {
    Q_OBJECT

    QAction* MonitorCommand() const
    {
        // The action's text and enabled state are brought up to date first, so callers can check
        // either one right away.
        Main()->UpdateCommandStates();
        return Main()->Action(command::Monitor);
    }
    CChildFrame* NewDocument(const char* name, const char* address)
    {
        return m_run->app->CreateDocument(QString::fromUtf8(name), QString::fromUtf8(address));
    }
    static QString Box(const CChildFrame* frame, const char* id)
    {
        // The box must exist in the view now shown: findChild gives null for an unknown id, and
        // text() would then be called on it. Callers switch the document to the monitor view
        // first.
        return frame->CurrentFormView()->findChild<QLineEdit*>(QString::fromUtf8(id))->text();
    }
    static QString Utf8(const char* text) { return QString::fromUtf8(text); }
    static QAction* CloseCommand(CChildFrame* frame)
    {
        // The close entry is recognised by its Ctrl+F4 shortcut rather than its caption, which may
        // be translated; null means the menu has no such entry.
        for (QAction* action : frame->systemMenu()->actions()) {
            if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F4))
                return action;
        }
        return nullptr;
    }
    QString MessagePane() const { return Main()->StatusBar()->PaneText(CProgressStatusBar::kMessagePane); }

private slots:
    void init()
    {
        ShellTest::init();
        Main()->Settings().interval = 1;  // a fresh profile's value
    }

    // A coarse timer fires up to 5 % early, bringing meters and cycles closer than their interval.
    void ticksAreNeverEarly()
    {
        // The timer is looked up by its object name, so renaming it in the controller makes the
        // next check fail.
        const auto* timer = Main()->MonitorProcessing()->findChild<QTimer*>(QStringLiteral("monitorTimer"));
        QVERIFY(timer);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    }

    void commandNeedsADocumentAndAFreePort()
    {
        QVERIFY(!MonitorCommand()->isEnabled());
        NewDocument("VMR24_1", "1");
        QVERIFY(MonitorCommand()->isEnabled());
        QCOMPARE(MonitorCommand()->text(), Utf8("モニタ開始"));
    }

    void cancelledStartChangesNothing()
    {
        WindowSimulator sim;
        NewDocument("VMR24_1", "1");
        // The fixture now declines every question, so the start is asked for but not confirmed.
        m_messages->answer = false;
        MonitorCommand()->trigger();
        QCOMPARE(m_messages->Texts(), QStringList{Utf8("モニタ処理を開始しますか？")});
        QCOMPARE(m_messages->requests[0].caption, Utf8("モニタ処理"));
        QVERIFY(!Main()->IsMonitoring());
        QCOMPARE(Main()->Settings().interval, 1);
    }

    void aPortThatWillNotOpenLeavesMonitoringOff()
    {
        // Points COM1 at a device that does not exist, so the question is answered with yes and
        // the failure comes from opening the port.
        PrivateProfile::Write(QStringLiteral("Ports/COM1"), QString::fromLatin1(kMissingDevice));
        NewDocument("VMR24_1", "1");
        MonitorCommand()->trigger();
        // The last message is compared because the start question was recorded before it.
        QCOMPARE(m_messages->Texts().last(), Utf8("ポートが開けません\n") + Utf8(kMissingDeviceCause));
        QCOMPARE(m_messages->requests.last().caption, Utf8("VMR24_Loader"));
        QVERIFY(!Main()->IsMonitoring());
        QVERIFY(Enabled(command::Read));
    }

    void readingsReachEveryDocumentAndItsFile()
    {
        WindowSimulator sim({"--address", "1", "--address", "2"});
        TemporaryFolder folder;
        Main()->Settings().save = true;
        Main()->Settings().path = QString::fromStdString(folder.Path().string());
        CChildFrame* first = NewDocument("VMR24_1", "1");
        CChildFrame* second = NewDocument("VMR24_2", "2");
        first->SwitchView(ViewKind::Monitor);

        MonitorCommand()->trigger();
        QVERIFY(Main()->IsMonitoring());
        // The confirmed start raised the interval from 1, set in init, to 500; a declined start
        // leaves it at 1.
        QCOMPARE(Main()->Settings().interval, 500);
        QCOMPARE(MonitorCommand()->text(), Utf8("モニタ終了"));
        using namespace command;
        for (int id : {Read, Write, AcquireLogs, CommSettingsDialog, FileNew, FileOpen, FileClose})
            QVERIFY2(!Enabled(id), qPrintable(QString::number(id)));
        QVERIFY(MonitorCommand()->isEnabled());

        // Only the second document is waited for; the first must have its reading by then, which
        // the next line checks without waiting.
        QTRY_VERIFY_WITH_TIMEOUT(!second->GetDocument()->m_monitorTexts.energy.empty(), 10000);
        QVERIFY(!first->GetDocument()->m_monitorTexts.energy.empty());
        QVERIFY2(!first->close(), "no document leaves a monitoring run");
        QVERIFY(!CloseCommand(first)->isEnabled());
        QCOMPARE(MessagePane(), Utf8("ファイルに保存しています"));
        // The box may be filled a little after the document's text, so this comparison is repeated
        // until both agree.
        QTRY_COMPARE_WITH_TIMEOUT(Box(first, "1191"),
                                  QString::fromStdString(first->GetDocument()->m_monitorTexts.energy), 5000);

        // A view made while monitoring runs shows the last reading at once.
        second->SwitchView(ViewKind::Monitor);
        // Compared without waiting, since the new view must take its text from the document and
        // not from the next cycle.
        QCOMPARE(Box(second, "1246"), QString::fromStdString(second->GetDocument()->m_monitorTexts.frequency));
        // During a run this view's edit box 1048 is locked while button 1253 stays usable; the box
        // is checked again after the stop.
        QVERIFY(!second->CurrentFormView()->findChild<QLineEdit*>(QStringLiteral("1048"))->isEnabled());
        QVERIFY(second->CurrentFormView()->findChild<QPushButton*>(QStringLiteral("1253"))->isEnabled());

        // Drops the start question so that the list below holds the stop question alone.
        m_messages->requests.clear();
        MonitorCommand()->trigger();
        QCOMPARE(m_messages->Texts(), QStringList{Utf8("モニタ処理を終了しますか？")});
        QVERIFY(!Main()->IsMonitoring());
        QVERIFY2(Box(first, "1191").isEmpty(), "energy and powers empty at once");
        // The frequency box gets up to a second to empty, unlike the energy box above, which must
        // be blank as soon as the command returns.
        QTRY_VERIFY_WITH_TIMEOUT(Box(first, "1246").isEmpty(), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(Enabled(command::Read), 5000);  // once a tick in flight has ended
        QVERIFY(CloseCommand(first)->isEnabled());
        QVERIFY(second->CurrentFormView()->findChild<QLineEdit*>(QStringLiteral("1048"))->isEnabled());

        int files = 0;
        // The save path holds subfolders with the files inside them, hence two nested loops. One
        // file for each of the two documents gives the total of 2.
        for (const auto& day : std::filesystem::directory_iterator(folder.Path()))
            for (const auto& file : std::filesystem::directory_iterator(day)) {
                ++files;
                QVERIFY(std::filesystem::file_size(file) > 300);  // the titles and at least one row
            }
        QCOMPARE(files, 2);
    }

    // A stop never waits for a silent meter's attempts: the window is idle at
    // once, and the commands that need the line come back only once it is free.
    void aStopDuringASilentTickReleasesTheLineWhenTheTickEnds()
    {
        WindowSimulator sim;
        CChildFrame* frame = NewDocument("VMR24_9", "9");  // no meter answers 9
        MonitorCommand()->trigger();
        QTest::qWait(900);  // the start write and the first attempts of the first tick
        MonitorCommand()->trigger();
        QVERIFY(!Main()->IsMonitoring());
        // A second user of the port: opening it here proves that the monitor has really let go of
        // the line when Read is enabled again.
        comm line;
        QTRY_VERIFY_WITH_TIMEOUT(Enabled(command::Read), 5000);
        QVERIFY2(line.OpenPort(sim.Port(), false), "Read comes back only with the line free");
        // Closed by hand so that the test does not keep the port.
        line.ClosePort();
        QVERIFY(frame->GetDocument()->m_monitorTexts.energy.empty());
    }

    // The stop reaches the exchanges between attempts: the line stays taken
    // until the attempt in flight has ended, and no attempt follows it.
    void aStopDuringATickWindsDownUntilItsAttemptEnds()
    {
        // Meter 9 exists but stays silent on register 0x010A alone, so the tick reaches the energy
        // read and then hangs on its repeated attempts.
        WindowSimulator sim({"--address", "9", "--fault", "9@0x010A:silent"});
        NewDocument("VMR24_9", "9");
        // Counts the attempts from the simulator's record; each call looks at the requests
        // received so far.
        const auto energyReads = [&sim] {
            return std::ranges::count_if(sim.Requests(), [](const RecordedRequest& request) {
                return request.slave == 9 && request.reg == 0x010A;
            });
        };
        const MonitorController* monitor = Main()->MonitorProcessing();
        MonitorCommand()->trigger();
        // Once the first energy read is recorded, a tick is surely under way, and the stop below
        // lands inside it.
        QTRY_VERIFY_WITH_TIMEOUT(energyReads() > 0, 5000);
        MonitorCommand()->trigger();
        QVERIFY(!monitor->IsMonitoring());
        QVERIFY2(monitor->IsWindingDown(), "the tick in flight still holds the line");
        QVERIFY(!Enabled(command::Read));
        // Monitoring is off, yet a new start is refused as well while the old tick holds the line.
        QVERIFY(!Enabled(command::Monitor));
        QTRY_VERIFY_WITH_TIMEOUT(!monitor->IsWindingDown(), 5000);
        QVERIFY(Enabled(command::Read));
        QVERIFY(Enabled(command::Monitor));
        QVERIFY2(energyReads() < 5, "five attempts make a tick that was not stopped");
    }

    // Between ticks nothing is in flight: a stop frees the line at once.
    void aStopBetweenTicksFreesTheLineAtOnce()
    {
        WindowSimulator sim;
        Main()->Settings().interval = 3'600'000;  // after the first reading, the next cycle is an hour away
        CChildFrame* frame = NewDocument("VMR24_1", "1");
        MonitorCommand()->trigger();
        // The first reading marks the end of the exchanges, and the hour-long interval keeps
        // another cycle from starting before the stop.
        QTRY_VERIFY_WITH_TIMEOUT(!frame->GetDocument()->m_monitorTexts.energy.empty(), 10000);
        MonitorCommand()->trigger();
        QVERIFY(!Main()->IsMonitoring());
        QVERIFY(!Main()->MonitorProcessing()->IsWindingDown());
        QVERIFY(Enabled(command::Read));
        QVERIFY(!comm().IsPortOpen());
    }

    // The readings' own pane texts do not hide it; a second run on the port says nothing.
    void aSlowUsbAdapterIsToldOfOnceInTheStatusBar()
    {
#ifdef _WIN32
        QSKIP("Windows keeps an adapter's latency out of reach");
#else
        WindowSimulator sim;
        FakeSysfs sysfs;
        // Makes the simulator's port look like an adapter with a 16 ms latency timer, the figure
        // the expected note quotes.
        sysfs.SetLatencyTimer(sim.Path(), "16\n");
        Main()->Settings().interval = 3'600'000;
        CChildFrame* frame = NewDocument("VMR24_1", "1");
        const QString told = Utf8("USB アダプタの応答待ち時間 (latency_timer) が 16 ms です。"
                                  "通信が遅くなります。1 ms に設定してください (取扱説明書参照)");
        // Two runs on the same port: the first must show the note, the second must leave the
        // status bar's message empty.
        for (const QString& shown : {told, QString()}) {
            Main()->StatusBar()->clearMessage();
            // Without emptying the text, the second pass could take the first run's reading for
            // its own and check the status bar too early.
            frame->GetDocument()->m_monitorTexts.energy.clear();
            MonitorCommand()->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!frame->GetDocument()->m_monitorTexts.energy.empty(), 10000);
            QCOMPARE(Main()->StatusBar()->currentMessage(), shown);
            MonitorCommand()->trigger();
            QVERIFY(!Main()->IsMonitoring());
        }
#endif
    }

    // A file that will not save is shown at once, over the note of a slow adapter.
    void aFileThatWillNotSaveOutranksTheAdapterNote()
    {
#ifdef _WIN32
        QSKIP("Windows keeps an adapter's latency out of reach");
#else
        WindowSimulator sim;
        FakeSysfs sysfs;
        sysfs.SetLatencyTimer(sim.Path(), "16\n");
        TemporaryFolder folder;
        const std::filesystem::path notAFolder = folder.Path() / "file";
        // Creates an ordinary file where the settings expect a folder, so no file can be opened
        // beneath it.
        std::ofstream(notAFolder) << "";
        Main()->Settings().save = true;
        Main()->Settings().path = QString::fromStdString(notAFolder.string());
        Main()->Settings().interval = 3'600'000;
        CChildFrame* frame = NewDocument("VMR24_1", "1");
        MonitorCommand()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!frame->GetDocument()->m_monitorTexts.energy.empty(), 10000);
        QCOMPARE(MessagePane(), Utf8("ファイルがオープンできなかったため、保存できません"));
        // A temporary QStatusBar message covers the ordinary panes, so it must be empty for the
        // save error in the pane to be seen.
        QCOMPARE(Main()->StatusBar()->currentMessage(), QString());
        MonitorCommand()->trigger();
        QVERIFY(!Main()->IsMonitoring());
#endif
    }

    void stoppingHidesAndEmptiesTheTrendWindow()
    {
        WindowSimulator sim;
        CChildFrame* frame = NewDocument("VMR24_1", "1");
        TrendWindow* trend = frame->TrendDialog();
        QVERIFY(trend);
        QVERIFY(!trend->isVisible());
        MonitorCommand()->trigger();
        // Starting a run does not depend on this window; the test shows it itself so that the stop
        // has something to hide.
        trend->show();
        QTRY_VERIFY_WITH_TIMEOUT(!frame->GetDocument()->m_monitorTexts.energy.empty(), 10000);
        MonitorCommand()->trigger();
        QVERIFY(!trend->isVisible());
    }
};

QTEST_MAIN(MonitorFlowTest)
#include "MonitorFlowTest.moc"

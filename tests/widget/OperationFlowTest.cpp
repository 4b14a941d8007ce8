/*
 * Drives reads, writes and log fetches through the main window's actions against a simulated
 * meter, then checks the boxes, the progress bar, the command states, the document and the
 * requests that reached the meter. A test typically starts a simulator, makes a document, triggers
 * an action and waits until the frame no longer runs. The fixture's m_messages records the boxes
 * and gives a preset answer, so in a run that goes through the question is entry 0 and the result
 * entry 1. Entries add up during a test, so counts and positions depend on the steps before them.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <optional>
#include <QTimer>
#include <algorithm>

#ifndef _WIN32
#include "FakeSysfs.h"
#endif
#include "MissingDevice.h"
#include "ShellTest.h"
#include "WindowSimulator.h"
#include "document/Cglt30_loaderDoc.h"
#include "serial/exchange/comm.h"
#include "shell/CChildFrame.h"
#include "shell/CGlt30FormView.h"
#include "shell/CGltSplitterWnd.h"
#include "shell/CMainFrame.h"
#include "shell/CProgressStatusBar.h"
#include "shell/CommandIds.h"

// Read, Write and Acquire logs from the window, against the simulated meter on COM1.
class OperationFlowTest : public ShellTest {
    Q_OBJECT

    CChildFrame* NewDocument() { return m_run->app->CreateDocument(QStringLiteral("VMR24_1"), QStringLiteral("1")); }
    // Events are processed while waiting, which lets the worker's end reach the frame. A timeout
    // fails the test but returns only from this helper, so the caller's next lines still run.
    void WaitForEnd(CChildFrame* frame) { QTRY_VERIFY_WITH_TIMEOUT(!frame->IsRunning(), 30000); }
    // A result box's text: the message, the cause if any, and the document it is about.
    static QString Result(const char* message, CChildFrame* frame, const QString& cause = {})
    {
        // An empty cause drops its whole line rather than leaving a blank one. The title and
        // address are taken at the time of the call, so a document changed by the run is named
        // with its new address.
        return QString::fromUtf8(message) + (cause.isEmpty() ? QString() : u'\n' + cause) + u'\n' + frame->Title() +
            QString::fromUtf8(" (通信アドレス %1)").arg(frame->GetDocument()->commAddress);
    }

private slots:
    void readFillsTheProductView()
    {
        // The 3 set here is what wiringSystem and the wiring3 button must show at the end.
        WindowSimulator sim({"--set", "0x0111=3", "--turnaround", "3"});  // slow enough to show progress
        CChildFrame* frame = NewDocument();
        // The question is answered inside the trigger, so when this returns the run has already
        // started and the busy state can be checked without waiting.
        Main()->Action(command::Read)->trigger();
        QCOMPARE(m_messages->requests.size(), 1);
        // The question names the document it is about, its address too.
        QCOMPARE(m_messages->requests[0].text,
                 QString::fromUtf8("電力計からデータを読み込みますか？\n%1 (通信アドレス %2)")
                     .arg(frame->Title())
                     .arg(frame->GetDocument()->commAddress));
        QCOMPARE(m_messages->requests[0].caption, QString::fromUtf8("読み込み処理"));

        // Busy until the worker's end is heard; its progress reaches the bar meanwhile.
        QVERIFY(frame->IsRunning());
        QProgressBar* bar = Main()->StatusBar()->ProgressBar();
        QVERIFY(bar->isVisible());
        // The bar is hidden again by the time the run has ended, so the highest value is caught
        // from the signal on the way.
        int furthest = 0;
        connect(bar, &QProgressBar::valueChanged, this, [&furthest](int value) { furthest = std::max(furthest, value); });
        QVERIFY(!frame->Splitter()->isEnabled());
        using namespace command;
        // The same eight commands are checked again after the end, so a command left disabled by
        // mistake would show there.
        for (int id : {Read, Write, AcquireLogs, CommSettingsDialog, FileNew, FileOpen, FileClose, FileSave})
            QVERIFY2(!Enabled(id), qPrintable(QString::number(id)));
        // close() returns false when the frame refuses it. The frame has to stay, as the run is
        // still going on and its end is reported for it.
        QVERIFY(!frame->close());

        WaitForEnd(frame);
        // Two entries are the question and the result, so the refused close above put up no box of
        // its own.
        QCOMPARE(m_messages->requests.size(), 2);
        QCOMPARE(m_messages->requests[1].text, Result(" 正常終了しました", frame));
        QCOMPARE(m_messages->requests[1].kind, messagebox::Kind::Information);
        QCOMPARE(m_messages->requests[1].caption, QString::fromUtf8("読み込み処理"));
        QVERIFY2(furthest > 0, qPrintable(QString::number(furthest)));
        QCOMPARE(frame->GetDocument()->wiringSystem, 3);
        QVERIFY(frame->CurrentFormView()->findChild<QRadioButton*>(QStringLiteral("wiring3"))->isChecked());
        QVERIFY(!Main()->StatusBar()->ProgressBar()->isVisible());
        QVERIFY(frame->Splitter()->isEnabled());
        for (int id : {Read, Write, AcquireLogs, CommSettingsDialog, FileNew, FileOpen, FileClose, FileSave})
            QVERIFY2(Enabled(id), qPrintable(QString::number(id)));
        // What was read is the meter's, not a change to be saved.
        QVERIFY(frame->close());
        // The count has not moved, so closing did not ask about unsaved changes.
        QCOMPARE(m_messages->requests.size(), 2);
    }

    // Told once the progress bar is gone, and only after the first operation on the port.
    // While it runs, the bar says how much is done and when it should end, the
    // share the bar's own; the text goes with the bar.
    void theBarTellsTheShareDoneAndTheEnd()
    {
        WindowSimulator sim({"--turnaround", "3"});
        CChildFrame* frame = NewDocument();
        QProgressBar* bar = Main()->StatusBar()->ProgressBar();
        // Each position is looked at once the frame has shown all of it.
        QStringList shown;
        // The look is queued, not taken in the signal itself, because the text may be set after
        // the value in the same step. By the time the queued call runs the read may be over, hence
        // the check of IsRunning inside it.
        connect(bar, &QProgressBar::valueChanged, this, [&] {
            QMetaObject::invokeMethod(
                this,
                [&] {
                    if (frame->IsRunning())
                        shown.append(QStringLiteral("%1 / %2").arg(bar->isTextVisible() ? bar->text() : QString()).arg(bar->value()));
                },
                Qt::QueuedConnection);
        });
        Main()->Action(command::Read)->trigger();
        WaitForEnd(frame);
        QCOMPARE(m_messages->requests.back().text, Result(" 正常終了しました", frame));

        // Captures the share told in the text and the bar's own value, to be compared with each
        // other.
        const QRegularExpression shareAndEnd(QString::fromUtf8("^(\\d+) %  終了予定 \\d\\d:\\d\\d:\\d\\d / (\\d+)$"));
        const auto tellsShareAndEnd = [&](const QString& text) {
            // The bar counts in tenths of a percent, and the text drops the fraction: a value of
            // 125 gives 125 / 10 = 12 and must read "12 %". A share of 0 is not accepted, since
            // values 0 to 9 would pass without showing any progress.
            const QRegularExpressionMatch match = shareAndEnd.match(text);
            return match.hasMatch() && match.captured(1).toInt() > 0 &&
                match.captured(1).toInt() == match.captured(2).toInt() / 10;
        };
        // One matching position is enough, because the first ones may come before an end can be
        // told.
        QVERIFY2(std::any_of(shown.begin(), shown.end(), tellsShareAndEnd), qPrintable(shown.join(u'|')));
        QVERIFY(!bar->isVisible());
        QVERIFY(!bar->isTextVisible());
        QCOMPARE(bar->text(), QString());
    }

    void aSlowUsbAdapterIsToldOfOnceInTheStatusBar()
    {
#ifdef _WIN32
        QSKIP("Windows keeps an adapter's latency out of reach");
#else
        WindowSimulator sim;
        FakeSysfs sysfs;
        // Set before the first read, since that is the read after which the notice is expected.
        sysfs.SetLatencyTimer(sim.Path(), "16\n");
        CChildFrame* frame = NewDocument();
        const QString told = QString::fromUtf8("USB アダプタの応答待ち時間 (latency_timer) が 16 ms です。"
                                               "通信が遅くなります。1 ms に設定してください (取扱説明書参照)");
        // The first pass expects the notice and the second an empty bar. Clearing the message
        // before each read keeps the first notice from being taken for a second one.
        for (const QString& shown : {told, QString()}) {
            Main()->StatusBar()->clearMessage();
            Main()->Action(command::Read)->trigger();
            WaitForEnd(frame);
            QCOMPARE(Main()->StatusBar()->currentMessage(), shown);
        }
        QCOMPARE(m_messages->requests.last().text, Result(" 正常終了しました", frame));
#endif
    }

    void anotherFrameCannotUseThePortMeanwhile()
    {
        WindowSimulator sim;
        CChildFrame* reading = NewDocument();
        Main()->Action(command::Read)->trigger();
        // The new document's frame becomes the active one, so the states below are those of a
        // frame that is not itself running: a new file may be made, but Write stays off because
        // the port is in use.
        CChildFrame* other = NewDocument();
        QCOMPARE(Main()->ActiveChildFrame(), other);
        QVERIFY(Enabled(command::FileNew));
        QVERIFY(!Enabled(command::Write));
        WaitForEnd(reading);
        // Write comes back for the other frame without it being activated again.
        QVERIFY(Enabled(command::Write));
    }

    void inputErrorRefusesTheOperation()
    {
        WindowSimulator sim;
        CChildFrame* frame = NewDocument();
        // 256 is one past the upper limit of 255.
        frame->CurrentFormView()->findChild<QLineEdit*>(QStringLiteral("address"))->setText(QStringLiteral("256"));
        Main()->Action(command::Write)->trigger();
        // A single entry shows that the refusal took the place of the question, so the user is
        // never asked to confirm a write that cannot start.
        QCOMPARE(m_messages->Texts(),
                 QStringList{QString::fromUtf8("入力値が異常のパラメタがあります\n通信アドレス: 1～255")});
        QCOMPARE(m_messages->requests[0].caption, QString::fromUtf8("入力範囲エラー"));
        QCOMPARE(m_messages->requests[0].kind, messagebox::Kind::Warning);
        QVERIFY(!frame->IsRunning());
        // Nothing may have reached the meter, not even a first request.
        QVERIFY(sim.Requests().empty());
    }

    // Values no view lets the user type (a damaged file) refuse a Write as a typed
    // error does, naming each field; a Read stays possible.
    void damagedValuesRefuseTheWrite()
    {
        WindowSimulator sim;
        CChildFrame* frame = NewDocument();
        Cglt30_loaderDoc& doc = *frame->GetDocument();
        // Put straight into the document, past the views: 20 against 0..13, 7 against 0..5 and 9
        // against 0..4. The message lists the range first whatever the order here, and counts from
        // one, so doMode[0] is told as "DO 1".
        doc.doMode[0] = 20;
        doc.currentRange = 7;
        doc.diMode[0] = 9;
        Main()->Action(command::Write)->trigger();
        QCOMPARE(m_messages->Texts(),
                 QStringList{QString::fromUtf8("入力値が異常のパラメタがあります\n"
                                               "電流レンジ = 7 (0..5)\n"
                                               "DO 1 モード = 20 (0..13)\n"
                                               "DI 1 モード = 9 (0..4)")});
        QCOMPARE(m_messages->requests[0].caption, QString::fromUtf8("入力範囲エラー"));
        QCOMPARE(m_messages->requests[0].kind, messagebox::Kind::Warning);
        QVERIFY(!frame->IsRunning());
        QVERIFY(sim.Requests().empty());

        // The same damaged document is read without being mended first.
        Main()->Action(command::Read)->trigger();
        QVERIFY(frame->IsRunning());
        WaitForEnd(frame);
    }

    void cancelStoresTheViewButStartsNothing()
    {
        WindowSimulator sim;
        CChildFrame* frame = NewDocument();
        frame->CurrentFormView()->findChild<QLineEdit*>(QStringLiteral("address"))->setText(QStringLiteral("9"));
        // Has to be set before the trigger, which asks and gets its answer before it returns.
        m_messages->answer = false;
        Main()->Action(command::Read)->trigger();
        QCOMPARE(m_messages->requests.size(), 1);
        QVERIFY(!frame->IsRunning());
        // The 9 typed above is in the document although the answer was no, so the view is stored
        // whether or not the operation goes ahead.
        QCOMPARE(frame->GetDocument()->commAddress, 9);
        QVERIFY(sim.Requests().empty());
    }

    // Each row gives the command, the simulator's options and the box expected. An empty cause
    // means that the box has no cause line.
    void failuresReadAsTheirMessages_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QStringList>("simulatorOptions");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cause");
        QTest::newRow("read while logging")
            << int(command::Read) << QStringList{"--logging"} << QString::fromUtf8("読み込み処理")
            << QString::fromUtf8("ロギング処理中です") << QString();
        QTest::newRow("write while logging")
            << int(command::Write) << QStringList{"--logging"} << QString::fromUtf8("書き込み処理")
            << QString::fromUtf8("ロギング処理中です") << QString();
        // The register is written in two ways: 0x110 in the message and 0x0110, padded to four
        // digits, in the cause.
        QTest::newRow("exception reply")
            << int(command::Read) << QStringList{"--fault", "0x0110:exception=2"} << QString::fromUtf8("読み込み処理")
            << QString::fromUtf8("異常応答 (2) : アドレス = 0x110")
            << QString::fromUtf8("電力計 1 にレジスタ 0x0110 がありません (例外 2)。"
                                 "電力計の型式とファームウェアがこの機能に対応しているか確認してください。");
        // A meter that does not answer ends in the general failure message; only the cause tells
        // what to check.
        QTest::newRow("silent meter") << int(command::Write) << QStringList{"--fault", "0x0110:silent"}
                                      << QString::fromUtf8("書き込み処理") << QString::fromUtf8("異常終了しました")
                                      << QString::fromUtf8("電力計 1 が応答しません。"
                                                           "配線・通信アドレス・通信速度を確認してください。");
    }

    void failuresReadAsTheirMessages()
    {
        QFETCH(int, command);
        QFETCH(QStringList, simulatorOptions);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        QFETCH(QString, cause);
        std::vector<std::string> options;
        for (const QString& option : simulatorOptions)
            options.push_back(option.toStdString());
        WindowSimulator sim(options);
        CChildFrame* frame = NewDocument();
        Main()->Action(command)->trigger();
        WaitForEnd(frame);
        // A failed run also gives exactly one result box after the question.
        QCOMPARE(m_messages->requests.size(), 2);
        QCOMPARE(m_messages->requests[1].caption, caption);
        // The temporary made by toUtf8() lives until the whole comparison is done, so the pointer
        // taken from it stays valid while Result reads it.
        QCOMPARE(m_messages->requests[1].text, Result(message.toUtf8().constData(), frame, cause));
        QCOMPARE(m_messages->requests[1].kind, messagebox::Kind::Warning);
    }

    void acquireLogsWritesIntoTheLogFolder()
    {
        WindowSimulator sim;
        TemporaryFolder logs;
        CChildFrame* frame = NewDocument();
        // Set before the trigger, so that the files go into the temporary folder.
        Main()->Settings().logpath = QString::fromStdString(logs.Path().string());
        Main()->Action(command::AcquireLogs)->trigger();
        QCOMPARE(m_messages->requests[0].text, QString::fromUtf8("ロギング取得を開始しますか？\n%1 (通信アドレス %2)")
                                                   .arg(frame->Title())
                                                   .arg(frame->GetDocument()->commAddress));
        WaitForEnd(frame);
        QCOMPARE(m_messages->requests.last().caption, QString::fromUtf8("ロギング取得処理"));
        QCOMPARE(m_messages->requests.last().text, Result(" 正常終了しました", frame));
        QDir folder(QString::fromStdString(logs.Path().string()));
        const QStringList dated = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // The run names its own folder, so the test lists what is there instead of expecting a
        // fixed name: one folder, holding one log file.
        QCOMPARE(dated.size(), 1);
        QCOMPARE(QDir(folder.filePath(dated[0])).entryList({QStringLiteral("*_log.csv")}).size(), 1);
    }

    // The adapter goes away once the meter is in the setting mode: the box
    // names the lost port, not a silent meter, and tells to write again.
    void anAdapterLostMidWriteIsNamedAsSuch()
    {
        // Held in an optional so that the simulator can be ended while the write still runs. Its
        // path is copied first, as the message is compared after it has gone.
        std::optional<WindowSimulator> sim(std::in_place);
        const QString device = QString::fromStdString(sim->Path());
        CChildFrame* frame = NewDocument();
        Main()->Action(command::Write)->trigger();
        const RecordedRequest enterSettingMode{1, 6, 0x0999, 1, true};
        // Waiting for this request makes sure that the loss falls inside the write. Ended earlier,
        // the simulator would leave a port that never opened or a meter not yet touched, and the
        // partial write would not be told of.
        QTRY_VERIFY_WITH_TIMEOUT(std::ranges::count(sim->Requests(), enterSettingMode) == 1, 10000);
        sim.reset();
        WaitForEnd(frame);
        const QString text = m_messages->requests.last().text;
        // Stops at the opening parenthesis: the reason inside it is not compared, and the advice
        // after it is checked on its own below.
        QVERIFY2(text.startsWith(QString::fromUtf8("ポートとの接続が切れました\nポート %1 が使えなくなりました (").arg(device)),
                 qPrintable(text));
        QVERIFY2(text.contains(QString::fromUtf8("。電力計 1 には設定の一部だけが書き込まれている可能性があります。"
                                                 "ポートが戻ったら、もう一度書き込んでください。\n")),
                 qPrintable(text));
    }

    void leavingMidWriteAsksThenStopsIt()
    {
        WindowSimulator sim;
        CChildFrame* frame = NewDocument();
        Main()->Action(command::Write)->trigger();
        const RecordedRequest enterSettingMode{1, 6, 0x0999, 1, true};
        // The meter must be in the setting mode before the window is closed, or the request to
        // leave that mode, checked at the end, would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(std::ranges::count(sim.Requests(), enterSettingMode) == 1, 10000);

        // Answered with no, the window stays open and the write goes on.
        m_messages->answer = false;
        QVERIFY(!Main()->close());
        QCOMPARE(m_messages->requests.last().text, QString::fromUtf8("通信中です。中断して終了しますか？"));
        QCOMPARE(m_messages->requests.last().caption, QStringLiteral("VMR24_Loader"));
        QCOMPARE(m_messages->requests.last().kind, messagebox::Kind::YesNoQuestion);
        QVERIFY(frame->IsRunning());

        m_messages->answer = true;
        QVERIFY(Main()->close());
        // Counted after the question about leaving has been answered, so that any box put up while
        // the application is taken down would raise the number.
        const qsizetype asked = m_messages->requests.size();
        m_run.reset();
        QCOMPARE(m_messages->requests.size(), asked);  // no result box on the way out
        QVERIFY(!comm().IsPortOpen());
        const std::vector<RecordedRequest> requests = sim.Requests();
        // The last request writes 0 to the register that got 1 on entering the setting mode, so
        // the interrupted write does not leave the meter in it.
        QCOMPARE(requests.back(), (RecordedRequest{1, 6, 0x0999, 0, true}));
        QVERIFY(std::ranges::none_of(requests, [](const RecordedRequest& r) { return r.reg == 0x0640; }));
    }

    // The real boxes, answered with OK; the main window gets the activation back
    // afterwards, as a window manager hands it back when a box closes.
    void theFrameThatRanStaysActiveWithItsFocus()
    {
        WindowSimulator sim;
        // A second frame is needed, since with only one the activation could not go to the wrong
        // place.
        NewDocument();
        CChildFrame* frame = NewDocument();
        Main()->activateWindow();
        QLineEdit* field = frame->CurrentFormView()->findChild<QLineEdit*>(QStringLiteral("address"));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Without the recorder the real boxes open.
        m_messages.reset();
        // A modal box holds up the code that opened it, so the click has to come from a timer
        // started before the trigger. It repeats, and so answers both the question and the result;
        // while no box is open the cast gives null and nothing is clicked.
        QTimer okClicker;
        okClicker.callOnTimeout([] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Ok)->click();
        });
        okClicker.start(50);
        Main()->Action(command::Read)->trigger();
        WaitForEnd(frame);
        Main()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Main());
        QCOMPARE(Main()->ActiveChildFrame(), frame);
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void aMissingPortEndsAbnormally()
    {
        // The port setting counts from zero, so 23 below picks COM24, which this entry points at a
        // device that does not exist.
        PrivateProfile::Write(QStringLiteral("Ports/COM24"), QString::fromLatin1(kMissingDevice));
        CChildFrame* frame = NewDocument();
        Main()->Settings().port = 23;
        Main()->Action(command::Read)->trigger();
        WaitForEnd(frame);
        QCOMPARE(m_messages->requests.last().text,
                 Result("異常終了しました", frame, QString::fromUtf8(kMissingDeviceCause)));
        QCOMPARE(m_messages->requests.last().kind, messagebox::Kind::Warning);
        // The view must be usable again even when the port could not be opened.
        QVERIFY(frame->Splitter()->isEnabled());
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(OperationFlowTest)
#include "OperationFlowTest.moc"

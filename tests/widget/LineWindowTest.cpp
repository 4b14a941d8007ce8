#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "ShellTest.h"
#include "WindowSimulator.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"
#include "line/LineTableModel.h"
#include "line/LineWindow.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CProgressStatusBar.h"
#include "shell/CommandIds.h"

namespace {

// Meters at 2 and 3 (set apart by their wiring), one logging at 5 and one that
// refuses the status read at 9.
const std::vector<std::string> kLine{
    "--address", "2",     "--address",  "3",     "--address",  "5",       "--address",
    "9",         "--set", "3@0x0111=3", "--set", "5@0x0110=8", "--fault", "9@0x0110:exception=2"};

// A meter that differs from the default one at 2 in one setting, and how the
// compare's pane then reads: the view's caption, the values as the view shows them.
struct PaneCase {
    int address;
    const char* preset;
    const char* pane;
};

const PaneCase kPaneCases[] = {
    {3, "3@0x0117=4000", "電流スケーリング上限値  ファイル: 5.000  計器: 4.000"},
    {4, "4@0x0113=1", "電圧レンジ  ファイル: 100V  計器: 200V"},
    {6, "6@0x0118=-7", "R相 力率補正角度  ファイル: -1.5  計器: -0.7"},
    {7, "7@0x050C=25", "DO 2 ディレイ時間  ファイル: off  計器: 2.5"},
    {8, "8@0x0644=0x0C1F", "ログ開始  ファイル: 01月01日  計器: 12月31日"},
};

std::vector<std::string> PaneCaseLine()
{
    std::vector<std::string> arguments{"--address", "2"};
    for (const PaneCase& c : kPaneCases)
        arguments.insert(arguments.end(), {"--address", std::to_string(c.address), "--set", c.preset});
    return arguments;
}

}  // namespace

// 通信 > ライン: the meters of the line in one window, against simulated meters on COM1.
class LineWindowTest : public ShellTest {
    Q_OBJECT

    LineWindow* Window() const { return static_cast<LineWindow*>(Main()->LineView()); }
    LineTableModel* Meters() const { return Window()->Meters(); }
    QString Cell(int row, int column) const { return Meters()->index(row, column).data().toString(); }

    // Opens the window and scans first..last, waiting for the end.
    void Scan(int first, int last)
    {
        Main()->Action(command::LineWindow)->trigger();
        QVERIFY(Window() && Window()->isVisible());
        Window()->FirstAddressBox()->setValue(first);
        Window()->LastAddressBox()->setValue(last);
        Window()->ProbeTimeBox()->setValue(50);
        Window()->ScanButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Window()->IsWorking(), 30000);
    }
    void Select(const std::vector<int>& addresses)
    {
        QItemSelectionModel* selection = Window()->Table()->selectionModel();
        selection->clear();
        for (int address : addresses)
            selection->select(Meters()->index(Meters()->RowOf(address), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The settings of the meter at `address`, read into a document and saved in `folder`.
    QString SettingsFileOf(int address, const QTemporaryDir& folder)
    {
        // The address must already have a row, so a scan comes first. The result is an empty
        // string when the read does not end in time or the file cannot be saved, which callers
        // check before using it.
        Select({address});
        Window()->OpenButton()->click();
        const int row = Meters()->RowOf(address);
        // The QTRY macros contain a plain return and do not fit a function with a return value,
        // hence qWaitFor(). Any text in the Result cell ends the wait.
        if (!QTest::qWaitFor([&] { return !Cell(row, LineTableModel::Result).isEmpty(); }, 30000))
            return {};
        // The file lives in the caller's temporary folder and goes when that does. The last child
        // frame is the one just opened, as the selection held a single meter.
        const QString path = folder.filePath(QStringLiteral("template.lod"));
        std::string error;
        return SaveDocumentFile(*Main()->ChildFrames().last()->GetDocument(), path.toStdString(), error) ? path
                                                                                                         : QString();
    }

private slots:
    // Alt and a label's or a button's letter reach it from the keyboard.
    void theKeyboardReachesTheControls()
    {
        Main()->Action(command::LineWindow)->trigger();
        QVERIFY(QTest::qWaitForWindowActive(Window()));
        QTest::keyClick(Window(), Qt::Key_P, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), Window()->ProbeTimeBox());
        QTest::keyClick(Window(), Qt::Key_A, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), Window()->FirstAddressBox());
        for (QPushButton* button : {Window()->ScanButton(), Window()->StopButton(), Window()->OpenButton(),
                                    Window()->WriteButton(), Window()->CompareButton(), Window()->CsvButton()})
            QVERIFY2(button->text().contains(u'&'), qPrintable(button->text()));
    }

    void initTestCase()
    {
        ShellTest::initTestCase();
        InstallLineWindow();
    }

    // Exactly the simulated meters are listed, each with its status word and kind of answer.
    void aScanListsTheMetersOfTheRange()
    {
        WindowSimulator sim(kLine);
        Scan(1, 12);
        QCOMPARE(Window()->windowTitle(), QString::fromUtf8("ライン"));
        QCOMPARE(Meters()->rowCount(), 4);
        const QStringList expected[] = {
            {"2", "0x00000000", "状態語"},
            {"3", "0x00000000", "状態語"},
            {"5", "0x00000008", "状態語 (ロギング中)"},
            {"9", "", "異常応答 (2)"},
        };
        for (int row = 0; row < 4; ++row)
            QCOMPARE((QStringList{Cell(row, LineTableModel::Address), Cell(row, LineTableModel::Status),
                                  Cell(row, LineTableModel::Answer)}),
                     expected[row]);
        // The addresses that gave no answer are named, as vmr24ctl lists them.
        QCOMPARE(Window()->ProgressText()->text(),
                 QString::fromUtf8("スキャン終了  4 台見つかりました  応答なし: 1,4,6-8,10-12"));
        // Every value shows whole, however late its row came.
        QTableView* table = Window()->Table();
        for (int row = 0; row < 4; ++row)
            for (int column : {LineTableModel::Address, LineTableModel::Status, LineTableModel::Answer})
                QVERIFY2(table->columnWidth(column) >= table->sizeHintForIndex(Meters()->index(row, column)).width(),
                         qPrintable(Cell(row, column)));
        QVERIFY(m_messages->requests.isEmpty());

        // The window opened wide enough for every column, or as wide as the screen.
        const int screenWidth = Window()->screen()->availableGeometry().width();
        QVERIFY2(!table->horizontalScrollBar()->isVisible() || Window()->frameGeometry().width() >= screenWidth - 4,
                 qPrintable(QStringLiteral("%1 of %2").arg(Window()->frameGeometry().width()).arg(screenWidth)));

        // A scan that cannot open the port leaves the meters found before.
        sim.Stop();
        Window()->ScanButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Window()->IsWorking(), 10000);
        QCOMPARE(m_messages->requests.size(), 1);
        QCOMPARE(Meters()->rowCount(), 4);
    }

    // Each selected meter gets the document New gives its address, read without
    // a question; the table names the documents and how their Reads ended.
    void theSelectedMetersGetADocumentEachReadInTurn()
    {
        std::vector<std::string> slowLine = kLine;
        slowLine.insert(slowLine.end(), {"--turnaround", "3"});  // slow enough to show progress
        WindowSimulator sim(slowLine);
        Scan(1, 9);
        Select({3, 5});
        // The line below the buttons, looked at once each step of a document's Read has been shown.
        QStringList lines;
        connect(Main()->StatusBar()->ProgressBar(), &QProgressBar::valueChanged, this, [&] {
            QMetaObject::invokeMethod(this, [&] { lines.append(Window()->ProgressText()->text()); },
                                      Qt::QueuedConnection);
        });
        Window()->OpenButton()->click();
        QCOMPARE(Window()->ProgressText()->text(), QString::fromUtf8("開いています  2 台中 0 台終了  0 %"));
        QTRY_VERIFY_WITH_TIMEOUT(!Cell(Meters()->RowOf(5), LineTableModel::Result).isEmpty(), 30000);
        QCOMPARE(Window()->ProgressText()->text(), QString::fromUtf8("開きました  2 台中 1 台成功"));
        // While the first of the two is read, its share of the list and the list's end.
        const QRegularExpression firstHalf(
            QString::fromUtf8("^開いています  2 台中 0 台終了  ([1-4]\\d?) %  終了予定 \\d\\d:\\d\\d:\\d\\d$"));
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QString& line) { return firstHalf.match(line).hasMatch(); }),
                 qPrintable(lines.join(u'|')));
        const QList<CChildFrame*> frames = Main()->ChildFrames();
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[0]->Title(), QStringLiteral("VMR24_3"));
        QCOMPARE(frames[0]->GetDocument()->commAddress, 3);
        QCOMPARE(frames[1]->Title(), QStringLiteral("VMR24_5"));
        QVERIFY(!frames[1]->IsRunning());
        QCOMPARE(Cell(Meters()->RowOf(3), LineTableModel::Result), QString::fromUtf8("成功"));
        QCOMPARE(Cell(Meters()->RowOf(5), LineTableModel::Result), QString::fromUtf8("ロギング処理中です"));
        Main()->UpdateCommandStates();
        QCOMPARE(Cell(Meters()->RowOf(3), LineTableModel::Document), QStringLiteral("VMR24_3"));
        QCOMPARE(Cell(Meters()->RowOf(2), LineTableModel::Document), QString());
        QVERIFY(m_messages->requests.isEmpty());
    }

    // The window's work and the documents' operations share the one line.
    void theWindowAndTheDocumentsWaitForEachOther()
    {
        WindowSimulator sim(kLine);
        CChildFrame* frame = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("2"));
        Main()->Action(command::LineWindow)->trigger();
        Window()->ProbeTimeBox()->setValue(200);
        Window()->ScanButton()->click();
        QVERIFY(Window()->IsWorking());
        for (int id :
             {command::Read, command::Write, command::AcquireLogs, command::Monitor, command::CommSettingsDialog})
            QVERIFY2(!Enabled(id), qPrintable(QString::number(id)));
        QVERIFY(Window()->StopButton()->isEnabled());
        Window()->StopButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Window()->IsWorking(), 5000);
        QVERIFY(Window()->ProgressText()->text().startsWith(
            QString::fromUtf8("スキャンを停止しました  %1 台見つかりました").arg(Meters()->rowCount())));
        QVERIFY(Enabled(command::Read));

        Main()->Action(command::Read)->trigger();
        QVERIFY(frame->IsRunning());
        QVERIFY(!Window()->ScanButton()->isEnabled());
        Select({2});
        QVERIFY(!Window()->OpenButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsRunning(), 30000);
        QVERIFY(Window()->ScanButton()->isEnabled());

        Main()->Action(command::Monitor)->trigger();
        QVERIFY(Main()->IsMonitoring());
        QVERIFY(!Window()->ScanButton()->isEnabled() && !Window()->OpenButton()->isEnabled());
        Main()->Action(command::Monitor)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!Main()->IsPortInUse(), 10000);
        Main()->UpdateCommandStates();
        QVERIFY(Window()->ScanButton()->isEnabled());
    }

    // One file to several meters at once: each row follows its meter's Write and
    // ends with its result; a meter that fails does not hold up the others.
    void aFileIsWrittenToTheSelectedMetersAtOnce()
    {
        WindowSimulator sim(kLine);
        Scan(1, 9);
        QTemporaryDir folder;
        const QString file = SettingsFileOf(2, folder);
        QVERIFY(!file.isEmpty());

        Select({2, 3, 5});
        QVERIFY(Window()->WriteFileToSelection(file));
        QCOMPARE(m_messages->requests.last().text,
                 QString::fromUtf8("選択した 3 台の計器に設定ファイルを書き込みますか？\n") +
                     QDir::toNativeSeparators(file));
        QVERIFY(Window()->IsWorking());
        QVERIFY(!Enabled(command::Read));
        QVERIFY(!Window()->WriteButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(Cell(Meters()->RowOf(3), LineTableModel::Progress).endsWith(u'%'), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!Window()->IsWorking(), 180000);
        const QStringList results{Cell(Meters()->RowOf(2), LineTableModel::Result),
                                  Cell(Meters()->RowOf(3), LineTableModel::Result),
                                  Cell(Meters()->RowOf(5), LineTableModel::Result)};
        QCOMPARE(results,
                 (QStringList{QString::fromUtf8("成功"), QString::fromUtf8("成功"),
                              QString::fromUtf8("ロギング処理中です")}));
        QCOMPARE(Cell(Meters()->RowOf(3), LineTableModel::Progress), QString());
        QCOMPARE(Window()->ProgressText()->text(), QString::fromUtf8("書き込み終了  3 台中 2 台成功"));
        QVERIFY(Enabled(command::Read));
    }

    // 停止 ends every meter's Write as a stopped Write ends: each leaves the setting mode.
    void aStopEndsEveryMetersWrite()
    {
        WindowSimulator sim(kLine);
        Scan(1, 9);
        QTemporaryDir folder;
        const QString file = SettingsFileOf(2, folder);
        QVERIFY(!file.isEmpty());
        Select({2, 3});
        QVERIFY(Window()->WriteFileToSelection(file));
        const auto inSettingMode = [&sim](std::uint8_t meter) {
            return std::ranges::count(sim.Requests(), RecordedRequest{meter, 6, 0x0999, 1, true}) == 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(inSettingMode(2) && inSettingMode(3), 10000);
        Window()->StopButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Window()->IsWorking(), 10000);
        const QString stopped = QString::fromUtf8(
            "異常終了しました  停止の指示により、最後まで行わずに終了しました。必要ならやり直してください。");
        QCOMPARE(Cell(Meters()->RowOf(2), LineTableModel::Result), stopped);
        QCOMPARE(Cell(Meters()->RowOf(3), LineTableModel::Result), stopped);
        for (const std::uint8_t meter : {std::uint8_t{2}, std::uint8_t{3}}) {
            std::vector<RecordedRequest> writes;
            for (const RecordedRequest& request : sim.Requests())
                if (request.slave == meter && request.function == 6)
                    writes.push_back(request);
            QCOMPARE(writes.back(), (RecordedRequest{meter, 6, 0x0999, 0, true}));
        }
    }

    // Each selected meter is read and compared with the file; the current row's
    // differences, or why it could not be read, show in the pane below.
    void aFileIsComparedWithEachSelectedMeter()
    {
        WindowSimulator sim(kLine);
        Scan(1, 9);
        QTemporaryDir folder;
        const QString file = SettingsFileOf(2, folder);
        QVERIFY(!file.isEmpty());

        Select({2, 3, 5});
        QVERIFY(Window()->CompareFileWithSelection(file));
        QVERIFY(Window()->IsWorking());
        QVERIFY(!Enabled(command::Read));
        // While it reads, the share done and when it should end.
        const QRegularExpression comparing(
            QString::fromUtf8("^比較中  3 台中 [0-2] 台終了  \\d+ %  終了予定 \\d\\d:\\d\\d:\\d\\d$"));
        QVERIFY(QTest::qWaitFor([&] { return comparing.match(Window()->ProgressText()->text()).hasMatch(); }, 60000));
        QTRY_VERIFY_WITH_TIMEOUT(!Window()->IsWorking(), 60000);
        const QStringList results{Cell(Meters()->RowOf(2), LineTableModel::Result),
                                  Cell(Meters()->RowOf(3), LineTableModel::Result),
                                  Cell(Meters()->RowOf(5), LineTableModel::Result)};
        QCOMPARE(results,
                 (QStringList{QString::fromUtf8("一致"), QString::fromUtf8("1 件の相違"),
                              QString::fromUtf8("読めませんでした")}));
        QCOMPARE(Window()->ProgressText()->text(), QString::fromUtf8("比較終了  一致 1 台、相違 1 台、読めず 1 台"));

        Window()->Table()->setCurrentIndex(Meters()->index(Meters()->RowOf(3), 0));
        QCOMPARE(Window()->DetailsPane()->toPlainText(),
                 QString::fromUtf8("配線方式  ファイル: 単相２線式  計器: 三相３線式"));
        Window()->Table()->setCurrentIndex(Meters()->index(Meters()->RowOf(5), 0));
        QCOMPARE(Window()->DetailsPane()->toPlainText(), QString::fromUtf8("ロギング処理中です"));
        QVERIFY(Enabled(command::Read));
    }

    void eachDifferenceReadsAsItsViewShowsIt()
    {
        WindowSimulator sim(PaneCaseLine());
        Scan(1, 8);
        QTemporaryDir folder;
        const QString file = SettingsFileOf(2, folder);
        QVERIFY(!file.isEmpty());

        std::vector<int> differing;
        for (const PaneCase& c : kPaneCases)
            differing.push_back(c.address);
        Select(differing);
        QVERIFY(Window()->CompareFileWithSelection(file));
        QTRY_VERIFY_WITH_TIMEOUT(!Window()->IsWorking(), 60000);
        for (const PaneCase& c : kPaneCases) {
            Window()->Table()->setCurrentIndex(Meters()->index(Meters()->RowOf(c.address), 0));
            QCOMPARE(Window()->DetailsPane()->toPlainText(), QString::fromUtf8(c.pane));
        }
    }

    // UTF-8 with a byte order mark, a header, CR LF; a file that cannot be written says why.
    void theTableGoesToACsvFile()
    {
        WindowSimulator sim(kLine);
        Scan(4, 9);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("line.csv"));
        QVERIFY(Window()->SaveCsvTo(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QString::fromUtf8("\xEF\xBB\xBF"
                                   "アドレス,状態,応答,ドキュメント,進行,結果,積算電力,積算電力単位,有効電力[kW],"
                                   "Ｒ相電流[A],Ｓ相電流[A],Ｔ相電流[A],Ｒ相電圧[V],Ｓ相電圧[V],Ｔ相電圧[V],"
                                   "力率,周波数[Hz],最終読み取り,失敗回数\r\n"
                                   "5,0x00000008,状態語 (ロギング中),,,,,,,,,,,,,,,,\r\n"
                                   "9,,異常応答 (2),,,,,,,,,,,,,,,,\r\n"));
        QVERIFY(m_messages->requests.isEmpty());

        const QString nowhere = folder.filePath(QStringLiteral("missing/line.csv"));
        QVERIFY(!Window()->SaveCsvTo(nowhere));
        QCOMPARE(m_messages->requests.size(), 1);
        QVERIFY(m_messages->requests[0].text.startsWith(QString::fromUtf8("ファイルを保存できませんでした。\n") +
                                                        QDir::toNativeSeparators(nowhere) + ": "));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same translation
// unit.
QTEST_MAIN(LineWindowTest)
#include "LineWindowTest.moc"

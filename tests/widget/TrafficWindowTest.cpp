/*
 * Checks the traffic display at three levels: the window as the application opens it over a
 * simulated line, a window of its own over a LineTraffic that the test feeds by hand, and the bare
 * table model. LineTraffic turns what is sent and received into events and counts; the window
 * lists the events as rows and shows the counts in its statistics table. Both arrive there with a
 * delay, so most checks poll. In the tests that feed the line by hand, Received() with no bytes
 * ends a request as a timeout.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include "ShellTest.h"
#include "WindowSimulator.h"
#include "serial/protocol/Frames.h"
#include "serial/traffic/LineTraffic.h"
#include "serial/traffic/TrafficText.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CProgressStatusBar.h"
#include "shell/CommandIds.h"
#include "shell/TrafficTableModel.h"
#include "shell/TrafficWindow.h"

namespace {

// Builds a real request frame for one value at 0x0111, so that the traffic text can decode it as
// "read 0x0111".
std::vector<std::uint8_t> ReadOf(std::uint8_t slave)
{
    const auto request = frame::ReadRequest(slave, 0x0111, 1);
    return {request.begin(), request.end()};
}

// The cell must have an item, because item() returns null for an empty one.
QString Cell(const QTableWidget* table, int row, int column) { return table->item(row, column)->text(); }

// Finds a row by the text in its first column, or gives -1 while there is none; the order of the
// rows does not matter to the tests.
int RowOf(const QTableWidget* table, const QString& first)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (Cell(table, row, 0) == first)
            return row;
    return -1;
}

}  // namespace

// 表示 > 通信トラフィック: the frames of the line and its statistics.
class TrafficWindowTest : public ShellTest {
    Q_OBJECT

private slots:
    // With two documents open, each Read's frames are listed as they pass and
    // counted under its meter; the status bar's tip says the same.
    void theReadsOfTwoDocumentsAreListedAndCountedPerMeter()
    {
        // One simulator answers for both meters. The 3 it holds at 0x0111 is the value expected in
        // the decoded reply below.
        WindowSimulator sim({"--address", "1", "--address", "2", "--set", "0x0111=3"});
        CChildFrame* first = m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        CChildFrame* second = m_run->app->CreateDocument(QStringLiteral("B"), QStringLiteral("2"));
        Main()->Action(command::ViewTraffic)->trigger();
        TrafficWindow* window = Main()->TrafficView();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QString::fromUtf8("通信トラフィック"));
        // Starts the counters from zero before the first read, so that they can be compared with
        // the simulator's own list of requests.
        window->ResetButton()->click();

        for (CChildFrame* frame : {first, second}) {
            // Read acts on the active document, so the frame is activated first. Waiting for its
            // end keeps the two runs apart.
            Main()->MdiArea()->setActiveSubWindow(frame);
            Main()->Action(command::Read)->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!frame->IsRunning(), 30000);
        }
        const auto& events = window->Frames()->Events();
        // A request that is answered gives two events, the request and its reply, hence twice the
        // number the simulator has seen.
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 2 * sim.Requests().size(), 2000);
        QVERIFY(std::any_of(events.begin(), events.end(), [](const TrafficEvent& e) {
            return e.address == 2 && e.meaning.starts_with("read 0x0111 → 3, ");  // the product run
        }));

        // The table follows the counters twice a second.
        QTableWidget* table = window->StatisticsTable();
        const QString requests = QString::number(sim.Requests().size());
        const auto lineCells = [table] {
            // Returns an empty list while the row for the whole line is missing, so the comparison
            // below goes on polling instead of reading a cell that does not exist.
            const int line = RowOf(table, QString::fromUtf8("ライン全体"));
            return line < 0 ? QStringList() : QStringList{Cell(table, line, 1), Cell(table, line, 2)};
        };
        // Requests and replies have to be equal, so none was lost. The three rows are the whole
        // line and the meters 1 and 2.
        QTRY_COMPARE(lineCells(), (QStringList{requests, requests}));
        QCOMPARE(table->rowCount(), 3);
        QVERIFY(RowOf(table, QStringLiteral("1")) >= 0 && RowOf(table, QStringLiteral("2")) >= 0);
        QVERIFY(Main()->StatusBar()->ToolTipText().startsWith(
            QString::fromUtf8("通信統計 (ライン全体): 要求 %1、応答 %1、タイムアウト 0").arg(requests)));
    }

    // Frames are taken while the window is open and not paused; the counters count on.
    void aPausedOrClosedWindowTakesNoFrames()
    {
        // Declared before the window, which refers to it and must be destroyed first.
        LineTraffic traffic;
        TrafficWindow window(traffic);
        window.show();
        // One call makes two rows, the request and its timeout, and adds one to each of the two
        // counters.
        const auto send = [&traffic] {
            traffic.Sent(ReadOf(1), LineTraffic::Clock::now());
            traffic.Received({});
        };
        send();
        QTRY_COMPARE(window.Frames()->rowCount(), 2);
        window.PauseButton()->click();
        QCOMPARE(window.PauseButton()->text(), QString::fromUtf8("再開"));
        send();
        window.PauseButton()->click();
        send();
        window.hide();
        send();
        window.show();
        // A fixed wait rather than polling: a check for 4 rows could pass before a row that should
        // not be there turned up. Of the four calls, the first and the third add 2 rows each,
        // while the paused and the hidden one add none; the counters take all four.
        QTest::qWait(300);
        QCOMPARE(window.Frames()->rowCount(), 4);
        QCOMPARE(traffic.Snapshot().line.requests, 4u);
        QCOMPARE(traffic.Snapshot().line.timeouts, 4u);

        window.ClearButton()->click();
        QCOMPARE(window.Frames()->rowCount(), 0);
        // The table is read straight after the click, without polling, so the reset itself must
        // refresh it.
        window.ResetButton()->click();
        QCOMPARE(traffic.Snapshot().line.requests, 0u);
        QCOMPARE(Cell(window.StatisticsTable(), 0, 1), QStringLiteral("0"));
    }

    // However long the line runs, the list keeps only its newest rows.
    void theListKeepsItsNewestRowsOnly()
    {
        TrafficTableModel model(3);
        const auto events = [](std::initializer_list<const char*> meanings) {
            std::vector<TrafficEvent> list;
            for (const char* meaning : meanings)
                list.push_back(TrafficEvent{{}, TrafficEvent::Kind::Request, 1, {}, meaning, {}});
            return list;
        };
        // With room for 3, a b and then c d leave b c d. The next batch of four is longer than the
        // list itself and leaves its own last three, f g h.
        model.Append(events({"a", "b"}));
        model.Append(events({"c", "d"}));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.Events().front().meaning, std::string("b"));
        model.Append(events({"e", "f", "g", "h"}));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.Events().front().meaning, std::string("f"));
        QCOMPARE(model.index(2, TrafficTableModel::Meaning).data().toString(), QStringLiteral("h"));
    }

    void savesAsTextOrCsvAndSaysWhyWhenItCannot()
    {
        LineTraffic traffic;
        TrafficWindow window(traffic);
        window.show();
        traffic.Sent(ReadOf(1), LineTraffic::Clock::now());
        traffic.Received({});
        QTRY_COMPARE(window.Frames()->rowCount(), 2);
        const auto& events = window.Frames()->Events();

        QTemporaryDir folder;
        const QString text = folder.filePath(QStringLiteral("traffic.txt"));
        const QString csv = folder.filePath(QStringLiteral("traffic.csv"));
        QVERIFY(window.SaveTo(text, TrafficWindow::Format::Text));
        QVERIFY(window.SaveTo(csv, TrafficWindow::Format::Csv));
        QFile textFile(text), csvFile(csv);
        QVERIFY(textFile.open(QIODevice::ReadOnly) && csvFile.open(QIODevice::ReadOnly));
        // The text file has one line per event, each ended by CR LF, in the wording of
        // traffic_text::Line().
        QCOMPARE(textFile.readAll(), QByteArray::fromStdString(traffic_text::Line(events[0]) + "\r\n" +
                                                                traffic_text::Line(events[1]) + "\r\n"));
        // Splitting at LF leaves the CR at the end of each record, which is why the expected texts
        // end in \r. The first record also carries the UTF-8 byte order mark.
        const QList<QByteArray> records = csvFile.readAll().split('\n');
        QCOMPARE(records[0], QByteArray("\xEF\xBB\xBFtime,direction,address,bytes,meaning,round trip ms\r"));
        // A request has no round trip, so its last column is empty. A missing reply shows "-" in
        // place of its bytes.
        QVERIFY(records[1].endsWith(",sent,1," + traffic_text::Hex(events[0]) + ",read 0x0111,\r"));
        QVERIFY(records[2].contains(",received,1,-,no reply after "));
        QVERIFY(m_messages->requests.isEmpty());

        // The folder "missing" does not exist, so the file cannot be opened. SaveTo() must return
        // false and give one warning with the path in the platform's notation, followed by a
        // reason.
        const QString nowhere = folder.filePath(QStringLiteral("missing/traffic.txt"));
        QVERIFY(!window.SaveTo(nowhere, TrafficWindow::Format::Text));
        QCOMPARE(m_messages->requests.size(), 1);
        QVERIFY(m_messages->requests[0].text.startsWith(QString::fromUtf8("ファイルを保存できませんでした。\n") +
                                                        QDir::toNativeSeparators(nowhere) + ": "));
        QCOMPARE(m_messages->requests[0].kind, messagebox::Kind::Warning);
    }
};

// The moc output included below makes the slots of this class known to the test runner.
QTEST_MAIN(TrafficWindowTest)
#include "TrafficWindowTest.moc"

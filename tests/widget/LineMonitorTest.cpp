#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "ShellTest.h"
#include "WindowSimulator.h"
#include "line/LineTableModel.h"
#include "line/LineWindow.h"
#include "shell/CMainFrame.h"
#include "shell/CProgressStatusBar.h"
#include "shell/CommandIds.h"

namespace {

// Meters 1 and 2 hold the same known reading: 12.34 kW, current S under
// range, voltage T over range, 1234.5 kWh (powers 2, currents 3 decimals).
std::vector<std::string> KnownLine()
{
    // The presets carry no address prefix, so they hold for both meters, and one list of expected
    // cells serves 1 and 2.
    std::vector<std::string> arguments{"--address", "1", "--address", "2"};
    for (const char* preset :
         {"0x0100=1234", "0x0101=-120", "0x0102=10500", "0x0103=0x80000000", "0x0104=10600", "0x0105=2001",
          "0x0106=2003", "0x0107=0x7FFFFFFF", "0x0108=98", "0x0109=500", "0x010A=12345", "0x010B=1"})
        arguments.insert(arguments.end(), {"--set", preset});
    return arguments;
}

// In the order of the table columns, which start with energy although its register 0x010A comes
// late: 12345 shows as 1234.5 kWh, 2001 at 0x0105 as 200.1, 98 at 0x0108 as 0.98. The two extreme
// values show as LLLL and HHHH instead of numbers. The -120 at 0x0101 has no cell here.
const QStringList kKnownCells{"1234.5 kWh", "12.34", "10.500", "LLLL", "10.600",
                              "200.1",      "200.3", "HHHH",   "0.98", "50.0"};

}  // namespace

// Monitoring the meters selected in the line window, against simulated meters on COM1.
class LineMonitorTest : public ShellTest {
    Q_OBJECT

    LineWindow* Window() const { return static_cast<LineWindow*>(Main()->LineView()); }
    LineTableModel* Meters() const { return Window()->Meters(); }
    QString Cell(int address, int column) const
    {
        return Meters()->index(Meters()->RowOf(address), column).data().toString();
    }
    QStringList Values(int address) const
    {
        QStringList values;
        for (int column = LineTableModel::ReadingColumn(LineReading::Energy);
             column <= LineTableModel::ReadingColumn(LineReading::Frequency); ++column)
            values.append(Cell(address, column));
        return values;
    }
    int Failures(int address) const
    {
        return Cell(address, LineTableModel::ReadingColumn(LineReading::Failures)).toInt();
    }

    // The window lists meters 1 to 3: 3 was found once and has since been taken away.
    void OpenWithMeters()
    {
        Main()->Action(command::LineWindow)->trigger();
        // The rows are put in directly, without a scan, and before the selection, which needs
        // their indexes. The simulator has no meter 3, so reading it fails.
        for (int address : {1, 2, 3})
            Meters()->Put(address, LineScan::Answer{LineScan::Answer::Kind::Status, false, {}, 0});
        QItemSelectionModel* selection = Window()->Table()->selectionModel();
        for (int address : {1, 2, 3})
            selection->select(Meters()->index(Meters()->RowOf(address), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private slots:
    void initTestCase()
    {
        ShellTest::initTestCase();
        InstallLineWindow();
    }
    void init()
    {
        ShellTest::init();
        Main()->Settings().interval = 100;
    }

    // Each row shows what its meter holds; the meter taken away counts its
    // failed readings while the others go on; a stop ends it all.
    void theSelectedMetersAreMonitoredInTheTable()
    {
        WindowSimulator sim(KnownLine());
        OpenWithMeters();
        QCOMPARE(Window()->MonitorButton()->text(), QString::fromUtf8("モニタ開始"));
        Window()->MonitorButton()->click();
        QVERIFY(Window()->IsWorking());
        QCOMPARE(Window()->MonitorButton()->text(), QString::fromUtf8("モニタ終了"));
        QCOMPARE(Window()->ProgressText()->text(), QString::fromUtf8("モニタ中  3 台"));

        QTRY_VERIFY_WITH_TIMEOUT(Failures(3) >= 2, 30000);
        for (int address : {1, 2}) {
            QCOMPARE(Values(address), kKnownCells);
            QVERIFY(!Cell(address, LineTableModel::ReadingColumn(LineReading::LastGood)).isEmpty());
            QCOMPARE(Cell(address, LineTableModel::ReadingColumn(LineReading::Failures)), QStringLiteral("0"));
        }
        QCOMPARE(Cell(3, LineTableModel::ReadingColumn(LineReading::Energy)), QStringLiteral("ERROR"));
        QCOMPARE(Cell(3, LineTableModel::ReadingColumn(LineReading::LastGood)), QString());
        // The CSV export gives the time in ISO form.
        const QString shown = Cell(1, LineTableModel::ReadingColumn(LineReading::LastGood));
        const QString exported = Meters()
                                     ->index(Meters()->RowOf(1), LineTableModel::ReadingColumn(LineReading::LastGood))
                                     .data(LineTableModel::kExportRole)
                                     .toString();
        QCOMPARE(QDateTime::fromString(exported, Qt::ISODate).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), shown);
        // and every number alone in its cell, the energy's unit beside it.
        const QString record = Meters()->CsvRecords().at(1);
        QVERIFY2(record.contains(QStringLiteral(",1234.5,kWh,12.34,10.500,LLLL,10.600,200.1,200.3,HHHH,0.98,50.0,")),
                 qPrintable(record));

        Window()->MonitorButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Window()->IsWorking(), 10000);
        QCOMPARE(Window()->MonitorButton()->text(), QString::fromUtf8("モニタ開始"));
        QCOMPARE(Window()->ProgressText()->text(), QString::fromUtf8("モニタ終了"));
        const std::size_t requests = sim.Requests().size();
        const int failures = Failures(3);
        QTest::qWait(500);
        QCOMPARE(sim.Requests().size(), requests);
        QCOMPARE(Failures(3), failures);
        QVERIFY(m_messages->requests.isEmpty());
    }

    // While the window monitors, the line is in use: the documents' line
    // commands and the window's other jobs wait.
    void monitoringHoldsTheLine()
    {
        WindowSimulator sim(KnownLine());
        m_run->app->CreateDocument(QStringLiteral("A"), QStringLiteral("1"));
        OpenWithMeters();
        Window()->MonitorButton()->click();
        QVERIFY(Window()->IsWorking());
        Main()->UpdateCommandStates();
        for (int id : {command::Read, command::Write, command::AcquireLogs, command::Monitor})
            QVERIFY2(!Main()->Action(id)->isEnabled(), qPrintable(QString::number(id)));
        QVERIFY(!Window()->ScanButton()->isEnabled());
        QVERIFY(!Window()->OpenButton()->isEnabled());
        QVERIFY(Window()->StopButton()->isEnabled());
        QVERIFY(Window()->MonitorButton()->isEnabled());
        // The main window says why its commands are grey, its line window closed or not.
        Window()->close();
        const auto pane = [this] { return Main()->StatusBar()->PaneText(CProgressStatusBar::kMessagePane); };
        QCOMPARE(pane(), QString::fromUtf8("回線使用中: ライン ウィンドウのモニタ"));

        Window()->StopButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Window()->IsWorking(), 10000);
        Main()->UpdateCommandStates();
        QVERIFY(Main()->Action(command::Read)->isEnabled());
        QVERIFY(Window()->ScanButton()->isEnabled());
        QCOMPARE(pane(), QString::fromUtf8("レディ"));
    }
};

QTEST_MAIN(LineMonitorTest)
#include "LineMonitorTest.moc"

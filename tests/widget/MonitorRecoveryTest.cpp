#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <optional>

#include "ShellTest.h"
#include "WindowSimulator.h"
#include "document/Cglt30_loaderDoc.h"
#include "line/LineMonitorRun.h"
#include "line/LineTableModel.h"
#include "line/LineWindow.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CProgressStatusBar.h"
#include "shell/CommandIds.h"
#include "shell/TrendWindow.h"

namespace {

// The meters of the line: 1 and 2, two ticks to a cycle.
const std::vector<std::string> kMeters{"--address", "1", "--address", "2"};
constexpr int kMeterCount = 2;

enum class Monitor { Window, LineWindow };
enum class Outage {
    Stopped,   // the adapter ends in good order (SIGTERM): the line hangs up, the link goes
    Killed,    // it ends at once (SIGKILL): the line hangs up, the link stays, leading nowhere
    Replaced,  // it falls silent, its line still open, and another one takes its link
};

// Keeps whether each reading of its frame's meter succeeded, in order.
class RecordingTrend : public TrendWindow {
public:
    using TrendWindow::TrendWindow;
    void AddReading(const TrendReading& reading) override { readings.append(reading.ok); }
    void Reset() override {}
    QList<bool> readings;
};

}  // namespace

Q_DECLARE_METATYPE(Monitor)
Q_DECLARE_METATYPE(Outage)

// The window's monitor and the line window's come back on their own once
// the adapter does, whichever way it went, and say so.
class MonitorRecoveryTest : public ShellTest {
    Q_OBJECT

    LineWindow* Lines() const { return static_cast<LineWindow*>(Main()->LineView()); }

    void StartMonitoring(Monitor monitor)
    {
        if (monitor == Monitor::Window) {
            for (int address = 1; address <= kMeterCount; ++address)
                m_run->app->CreateDocument(QStringLiteral("VMR24_%1").arg(address), QString::number(address));
            Main()->UpdateCommandStates();
            Main()->Action(command::Monitor)->trigger();
            QVERIFY(Main()->IsMonitoring());
            return;
        }
        Main()->Action(command::LineWindow)->trigger();
        LineTableModel* meters = Lines()->Meters();
        for (int address = 1; address <= kMeterCount; ++address) {
            meters->Put(address, LineScan::Answer{LineScan::Answer::Kind::Status, false, {}, 0});
            Lines()->Table()->selectionModel()->select(meters->index(meters->RowOf(address), 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        connect(Lines()->findChild<LineMonitorRun*>(), &LineMonitorRun::Polled, this,
                [this](int address, bool ok) { m_lineReadings[address].append(ok); });
        Lines()->MonitorButton()->click();
        QVERIFY(Lines()->IsWorking());
    }

    void StopMonitoring(Monitor monitor)
    {
        if (monitor == Monitor::Window) {
            Main()->Action(command::Monitor)->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(Enabled(command::Read), 10000);
        } else {
            Lines()->MonitorButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(!Lines()->IsWorking(), 10000);
        }
    }

    // Each meter's readings so far, in order.
    QMap<int, QList<bool>> Readings(Monitor monitor) const
    {
        if (monitor == Monitor::LineWindow)
            return m_lineReadings;
        QMap<int, QList<bool>> readings;
        for (CChildFrame* frame : Main()->ChildFrames())
            readings[frame->GetDocument()->commAddress] = static_cast<RecordingTrend*>(frame->TrendDialog())->readings;
        return readings;
    }

    // Whether every meter's last `count` readings are all `ok`.
    bool LastAre(Monitor monitor, bool ok, int count = 1) const
    {
        const QMap<int, QList<bool>> readings = Readings(monitor);
        if (readings.size() != kMeterCount)
            return false;
        for (const QList<bool>& meter : readings)
            if (meter.size() < count || meter.sliced(meter.size() - count).count(ok) != count)
                return false;
        return true;
    }

    // What the monitor says of its line: over the status bar, or on the line window's progress line.
    QString News(Monitor monitor) const
    {
        return monitor == Monitor::Window ? Main()->StatusBar()->currentMessage() : Lines()->ProgressText()->text();
    }

private slots:
    // The windows are made on first use: the line window's and the trend's
    // makers may be set once the application runs.
    void init()
    {
        ShellTest::init();
        InstallLineWindow();
        RegisterTrendWindow([](QWidget* parent) { return new RecordingTrend(parent); });
        Main()->Settings().interval = 1000;
        m_lineReadings.clear();
    }

    void readingsResumeWithinTwoCyclesOfTheAdaptersReturn_data()
    {
        QTest::addColumn<Monitor>("monitor");
        QTest::addColumn<Outage>("outage");
        for (const auto& [monitor, monitorName] :
             {std::pair{Monitor::Window, "window monitor"}, std::pair{Monitor::LineWindow, "line window monitor"}})
            for (const auto& [outage, outageName] :
                 {std::pair{Outage::Stopped, "adapter stopped"}, std::pair{Outage::Killed, "adapter killed"},
                  std::pair{Outage::Replaced, "link replaced"}})
                QTest::addRow("%s, %s", monitorName, outageName) << monitor << outage;
    }
    void readingsResumeWithinTwoCyclesOfTheAdaptersReturn()
    {
        QFETCH(Monitor, monitor);
        QFETCH(Outage, outage);
        std::optional<WindowSimulator> first(std::in_place, kMeters);
        const std::string link = first->Path();
        StartMonitoring(monitor);
        QTRY_VERIFY_WITH_TIMEOUT(LastAre(monitor, true), 20000);

        switch (outage) {
        case Outage::Stopped: first->Stop(); break;
        case Outage::Killed: first->Kill(); break;
        case Outage::Replaced: first->Pause(); break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(LastAre(monitor, false), 20000);
        if (outage != Outage::Replaced)
            QVERIFY2(News(monitor).contains(QString::fromUtf8("ポートを開き直しています (")), qPrintable(News(monitor)));
        const SimulatorProcess second(SimulatorProcess::OnLink{link}, kMeters);

        // Two cycles: two readings of each meter, of which the last must be good.
        const QMap<int, QList<bool>> atReturn = Readings(monitor);
        QTRY_VERIFY_WITH_TIMEOUT(LastAre(monitor, true, 2), 60000);
        for (const auto& [address, readings] : Readings(monitor).asKeyValueRange()) {
            const QList<bool> since = readings.sliced(atReturn[address].size());
            QVERIFY2(since.indexOf(true) < 2, qPrintable(QStringLiteral("meter %1: %2 readings failed after the return")
                                                             .arg(address)
                                                             .arg(since.indexOf(true))));
        }
        QTRY_VERIFY_WITH_TIMEOUT(News(monitor).contains(QString::fromUtf8("再開しました")), 5000);
        StopMonitoring(monitor);
        first.reset();
    }

private:
    QMap<int, QList<bool>> m_lineReadings;
};

QTEST_MAIN(MonitorRecoveryTest)
#include "MonitorRecoveryTest.moc"

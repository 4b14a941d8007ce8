#include <QApplication>
#include <QTest>

#include "ParameterValues.h"
#include "PrivateWorkingDirectory.h"
#include "ShellFixture.h"
#include "WindowSimulator.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/ParameterList.h"
#include "operations/Workers.h"
#include "shell/CChildFrame.h"
#include "shell/CLeftView.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"

namespace {

// The frames a Write of these parameters sends, on a meter of its own.
std::vector<RecordedRequest> WriteFrames(const ParameterValues& values)
{
    SimulatorProcess meter;
    Cglt30_loaderDoc doc("copy", "1", DocumentClock{[](int) {}, [] { return std::time_t{}; }});
    doc.Link().UsePort(meter.Port());
    for (std::size_t i = 0; i < values.size(); ++i)
        ParameterList::All()[i].value(doc) = values[i];
    if (WriteWorker(doc) != transfer::kSuccess)
        return {};
    return meter.Requests();
}

}  // namespace

// Values read from a meter, shown in every settings view and left without an
// edit, must go back to the meter unchanged: a view may not alter a value by
// showing and storing it.
class SettingsRoundTripTest : public QObject {
    Q_OBJECT

    PrivateProfile m_profile;
    PrivateWorkingDirectory m_workingDirectory;

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void showingEveryViewChangesNoValue()
    {
        RunningApp run;
        MessageRecorder messages;
        // Edge values: a scaling above 32767 raw, a delay that is off, times of 07:30.
        const int halfPastSeven = 7 * 256 + 30;
        WindowSimulator meter({"--set", "0x0114=0", "--set", "0x0117=40000", "--set", "0x0504=0", "--set", "0x050C=25",
                               "--set", "0x0645=" + std::to_string(halfPastSeven), "--set-ts",
                               "1:1:0x0804=" + std::to_string(halfPastSeven)});
        CChildFrame* frame = run.app->CreateDocument(QStringLiteral("VMR24"), QStringLiteral("1"));
        run.app->MainFrame()->Action(command::Read)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsRunning(), 30000);
        const Cglt30_loaderDoc& doc = *frame->GetDocument();
        QCOMPARE(doc.transferStatus.load(), transfer::kSuccess);
        QCOMPARE(doc.currentScaleHigh, 40000);
        QCOMPARE(doc.doDelay[0], 0);
        QCOMPARE(doc.logStartTime, halfPastSeven);
        QCOMPARE(doc.tsStartTime[0][0], halfPastSeven);
        const ParameterValues read = ParametersOf(*frame->GetDocument());

        for (ViewKind kind :
             {ViewKind::Initial, ViewKind::DoDi, ViewKind::Logging, ViewKind::TimeSignal, ViewKind::Product}) {
            frame->LeftView()->setCurrentItem(frame->LeftView()->ItemOf(kind));
            QApplication::processEvents();
        }
        frame->PrepareDocumentForSaving();  // the view on show stores what it shows
        const ParameterValues shown = ParametersOf(*frame->GetDocument());
        for (std::size_t i = 0; i < read.size(); ++i)
            QVERIFY2(shown[i] == read[i], ParameterList::All()[i].name.c_str());
        meter.Stop();
        QCOMPARE(WriteFrames(shown), WriteFrames(read));
    }
};

QTEST_MAIN(SettingsRoundTripTest)
#include "SettingsRoundTripTest.moc"

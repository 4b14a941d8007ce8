// vmr24-screenshots: the loader's window with each settings view, the
// traffic window and the status bar during a Read, a refused value and a
// Write that lost its adapter, the monitor view, trend
// and traffic windows after a while of monitoring a simulated meter and once
// its adapter went away, and the line window scanning, writing and comparing
// a line of simulated meters, rendered into PNG files for the README and the
// manual. The trend window is shot with each of its quantities.
//
//   vmr24-screenshots FOLDER [--monitor-seconds N]      (default 60; 0 skips monitoring)
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WindowSimulator.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"
#include "line/LineWindow.h"
#include "shell/CChildFrame.h"
#include "shell/CGlt30FormView.h"
#include "shell/CLeftView.h"
#include "shell/CMainFrame.h"
#include "shell/Cglt30_loaderApp.h"
#include "shell/CProgressStatusBar.h"
#include "shell/CommandIds.h"
#include "shell/MessageBoxes.h"
#include "shell/TrafficWindow.h"
#include "shell/TrendWindow.h"
#include "views/SettingsViews.h"

namespace {

struct Shot {
    ViewKind kind;
    const char* file;
};

constexpr Shot kShots[] = {{ViewKind::Product, "product.png"},
                           {ViewKind::Initial, "initial.png"},
                           {ViewKind::DoDi, "dodi.png"},
                           {ViewKind::Logging, "logging.png"},
                           {ViewKind::TimeSignal, "timesignal.png"}};

bool Save(QWidget* window, const QDir& folder, const char* file)
{
    const QString path = folder.filePath(QString::fromLatin1(file));
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "vmr24-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

void Show(CChildFrame* frame, ViewKind kind)
{
    frame->LeftView()->setCurrentItem(frame->LeftView()->ItemOf(kind));
    frame->showMaximized();
    QApplication::processEvents();
}

void RunEventLoopFor(int seconds)
{
    QTimer::singleShot(seconds * 1000, [] { QApplication::exit(0); });
    QApplication::exec();
}

// The second meter holds the widest values a reading can bring: 1234567.8 kWh,
// -987.65 kvar, the largest negative active power, the currents' under- and
// over-range marks and their largest negative value.
const std::vector<std::string> kWidestValues = {"--set", "2@0x010A=12345678",    "--set", "2@0x0101=-98765",
                                                "--set", "2@0x0100=-2147483647", "--set", "2@0x0102=-2147483648",
                                                "--set", "2@0x0103=2147483647",  "--set", "2@0x0104=-2147483647"};

// The trend window with each quantity of its choice, in the choice's order.
constexpr const char* kTrendShots[] = {"trend.png", "trend-power.png", "trend-current.png", "trend-voltage.png"};

// The traffic window halfway through a Read from a meter that answers late now and then.
bool TrafficReadShot(Cglt30_loaderApp& app, CChildFrame* frame, const QDir& folder)
{
    WindowSimulator sim({"--set", "0x0111=3", "--wire-time", "--fault-rate", "0.05:delay=250-600", "--seed", "3"});
    messagebox::SetHandler([](const messagebox::Request&) { return messagebox::Answer::Confirm; });
    CMainFrame* main = app.MainFrame();
    main->MdiArea()->setActiveSubWindow(frame);
    main->Action(command::ViewTraffic)->trigger();
    TrafficWindow* traffic = main->TrafficView();
    traffic->ResetButton()->click();
    main->Action(command::Read)->trigger();
    RunEventLoopFor(4);
    bool saved = Save(traffic, folder, "traffic-read.png");
    saved = Save(main, folder, "read-progress.png") && saved;  // the share done and the end beside the bar
    while (frame->IsRunning())
        RunEventLoopFor(1);
    traffic->ClearButton()->click();
    traffic->ResetButton()->click();
    return saved;
}

// Two meters on the simulated line, each frame showing its monitor view in turn;
// the traffic window, left open, lists the readings' frames.
bool MonitorShots(Cglt30_loaderApp& app, CChildFrame* frame, const QDir& folder, int seconds)
{
    std::vector<std::string> options = {"--address", "1", "--address", "2"};
    options.insert(options.end(), kWidestValues.begin(), kWidestValues.end());
    WindowSimulator sim(options);
    CChildFrame* widest = app.CreateDocument(QStringLiteral("VMR24_2"), QStringLiteral("2"));
    messagebox::SetHandler([](const messagebox::Request&) { return messagebox::Answer::Confirm; });
    CMainFrame* main = app.MainFrame();
    main->Settings().interval = 1000;
    main->UpdateCommandStates();
    main->Action(command::Monitor)->trigger();
    if (!main->IsMonitoring()) {
        std::fprintf(stderr, "vmr24-screenshots: monitoring did not start\n");
        return false;
    }
    main->MdiArea()->setActiveSubWindow(frame);
    Show(frame, ViewKind::Monitor);
    RunEventLoopFor(seconds);
    bool saved = Save(main, folder, "monitor.png");
    main->MdiArea()->setActiveSubWindow(widest);
    Show(widest, ViewKind::Monitor);
    RunEventLoopFor(2);  // a cycle reads every meter
    saved = Save(main, folder, "monitor-widest.png") && saved;
    main->MdiArea()->setActiveSubWindow(frame);
    Show(frame, ViewKind::Monitor);
    TrendWindow* trend = frame->TrendDialog();
    trend->show();
    auto* quantity = trend->findChild<QComboBox*>(QStringLiteral("quantity"));
    for (int index = 0; index < quantity->count(); ++index) {
        quantity->setCurrentIndex(index);
        RunEventLoopFor(1);
        saved = Save(trend, folder, kTrendShots[index]) && saved;
    }
    quantity->setCurrentIndex(0);
    saved = Save(main->TrafficView(), folder, "traffic-monitor.png") && saved;
    trend->hide();
    // The adapter goes away: the monitor says it opens the port anew.
    sim.Stop();
    for (int waited = 0; waited < 10 && main->StatusBar()->currentMessage().isEmpty(); ++waited)
        RunEventLoopFor(1);
    saved = Save(main, folder, "monitor-reopening.png") && saved;
    main->Action(command::Monitor)->trigger();
    return saved;
}

// The line window comparing a file that differs from what was written in a
// scaled value, a list's choice and a phase's angle, the first meter's
// differences in the pane.
bool CompareShot(LineWindow& line, const QString& written, const QDir& folder)
{
    Cglt30_loaderDoc settings("template", "1");
    std::string error;
    if (!LoadDocumentFile(settings, written.toStdString(), error))
        return false;
    settings.currentScaleHigh += 100;
    settings.wiringSystem = settings.wiringSystem == 1 ? 2 : 1;
    settings.pfCorrectionAngle[0] += 5;
    const QString file = written.section(u'/', 0, -2) + QStringLiteral("/compare.lod");
    if (!SaveDocumentFile(settings, file.toStdString(), error)) {
        std::fprintf(stderr, "vmr24-screenshots: %s\n", error.c_str());
        return false;
    }
    line.CompareFileWithSelection(file);
    while (line.IsWorking())
        RunEventLoopFor(1);
    line.Table()->selectRow(0);
    RunEventLoopFor(1);
    return Save(&line, folder, "line-compare.png");
}

// Eight meters on a line of 24 addresses, one of them logging: the line window
// scanning, with what it found, then writing the first meter's settings to all;
// last, monitoring the meters in the table.
bool LineShots(Cglt30_loaderApp& app, const QDir& folder)
{
    std::vector<std::string> options;
    for (const char* address : {"1", "2", "3", "5", "8", "13", "21", "22"})
        options.insert(options.end(), {"--address", address});
    options.insert(options.end(), {"--set", "8@0x0110=8"});
    WindowSimulator sim(options);
    messagebox::SetHandler([](const messagebox::Request&) { return messagebox::Answer::Confirm; });
    CMainFrame* main = app.MainFrame();
    while (main->IsPortInUse())  // monitoring winds down
        RunEventLoopFor(1);
    main->Action(command::LineWindow)->trigger();
    auto* line = static_cast<LineWindow*>(main->LineView());
    line->LastAddressBox()->setValue(24);
    line->ScanButton()->click();
    RunEventLoopFor(2);
    bool saved = Save(line, folder, "line-scan.png");
    while (line->IsWorking())
        RunEventLoopFor(1);
    saved = Save(line, folder, "line-found.png") && saved;

    const qsizetype documents = main->ChildFrames().size();
    line->Table()->selectRow(0);
    line->OpenButton()->click();
    while (main->ChildFrames().size() == documents || main->IsPortInUse())
        RunEventLoopFor(1);
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("template.lod"));
    std::string error;
    if (!SaveDocumentFile(*main->ChildFrames().last()->GetDocument(), file.toStdString(), error)) {
        std::fprintf(stderr, "vmr24-screenshots: %s\n", error.c_str());
        return false;
    }
    line->Table()->selectAll();
    line->WriteFileToSelection(file);
    RunEventLoopFor(12);
    saved = Save(line, folder, "line-write.png") && saved;
    while (line->IsWorking())  // the write ends, so that monitoring shows its results beside the readings
        RunEventLoopFor(1);
    saved = CompareShot(*line, file, folder) && saved;

    // Wide enough to show every column of the readings side by side.
    const QSize size = line->size();
    line->resize(1600, size.height());
    line->ToggleMonitoring();
    RunEventLoopFor(8);
    saved = Save(line, folder, "line-monitor.png") && saved;
    line->ToggleMonitoring();
    while (line->IsWorking())
        RunEventLoopFor(1);
    line->resize(size);
    line->hide();
    return saved;
}

// A box as Show would open it over the main window.
bool SaveBox(CMainFrame* main, const messagebox::Request& request, const QDir& folder, const char* file)
{
    const std::unique_ptr<QMessageBox> box = messagebox::Make(main, request);
    box->show();
    QApplication::processEvents();
    const bool saved = Save(box.get(), folder, file);
    box->hide();
    return saved;
}

// The refusal of a value out of range, with its field's range, and the
// result of a Write whose adapter went away half-way.
bool MessageShots(Cglt30_loaderApp& app, CChildFrame* frame, const QDir& folder)
{
    CMainFrame* main = app.MainFrame();
    messagebox::Request last;
    messagebox::SetHandler([&last](const messagebox::Request& request) {
        last = request;
        return messagebox::Answer::Confirm;
    });
    Show(frame, ViewKind::Initial);
    auto* limiter = frame->CurrentFormView()->findChild<QLineEdit*>(QStringLiteral("lightLoadLimiter"));
    const QString before = limiter->text();
    limiter->setText(QStringLiteral("25"));
    CLeftView* tree = frame->LeftView();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->ItemOf(ViewKind::Product)).center());
    if (last.text.isEmpty()) {
        std::fprintf(stderr, "vmr24-screenshots: the value out of range was not refused\n");
        return false;
    }
    bool saved = Save(main, folder, "input-error-field.png") && SaveBox(main, last, folder, "input-error.png");
    limiter->setText(before);

    std::optional<WindowSimulator> sim(std::in_place, std::vector<std::string>{"--wire-time"});
    main->Action(command::Write)->trigger();
    RunEventLoopFor(2);
    sim.reset();
    while (frame->IsRunning())
        RunEventLoopFor(1);
    return SaveBox(main, last, folder, "port-lost.png") && saved;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    int monitorSeconds = 60;
    if (argc == 4 && std::strcmp(argv[2], "--monitor-seconds") == 0)
        monitorSeconds = std::atoi(argv[3]);
    if ((argc != 2 && argc != 4) || monitorSeconds < 0) {
        std::fprintf(stderr, "usage: vmr24-screenshots FOLDER [--monitor-seconds N]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "vmr24-screenshots: cannot create %s\n", argv[1]);
        return 1;
    }
    QFont font = QApplication::font();
    font.setFamilies({font.family(), QStringLiteral("IPAGothic")});
    QApplication::setFont(font);

    RegisterSettingsViews();
    InstallLineWindow();
    Cglt30_loaderApp app;
    app.InitInstance({QStringLiteral("vmr24-loader")});
    app.MainFrame()->resize(1000, 700);
    CChildFrame* frame = app.CreateDocument(QStringLiteral("VMR24"), QStringLiteral("1"));
    for (const Shot& shot : kShots) {
        Show(frame, shot.kind);
        if (!Save(app.MainFrame(), folder, shot.file))
            return 1;
    }
    if (monitorSeconds > 0 &&
        (!TrafficReadShot(app, frame, folder) || !MessageShots(app, frame, folder) ||
         !MonitorShots(app, frame, folder, monitorSeconds) || !LineShots(app, folder)))
        return 1;
    return 0;
}

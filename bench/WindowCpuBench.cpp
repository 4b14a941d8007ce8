// What the loader's window costs a core: a line of simulated meters at 9600
// bit/s with wire-time emulation is scanned and monitored from the line window
// while the traffic window lists every frame; then both windows are closed
// and the loader idles. CPU time comes from /proc, for the whole process and
// for the window's own thread. Run it on the platform a user has:
//
//   xvfb-run -a env QT_QPA_PLATFORM=xcb build/vmr24-window-cpu-bench [--meters N] [--seconds S]
//
// (defaults: 30 meters, 30 s of monitoring, 60 s of idling).
#include <sys/syscall.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "LoaderUnderBench.h"
#include "SimulatorProcess.h"
#include "line/LineTableModel.h"
#include "line/LineWindow.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"
#include "shell/LineUse.h"
#include "shell/TrafficWindow.h"

namespace {

// utime + stime of a /proc stat file, in clock ticks.
long long CpuTicks(const std::string& statPath)
{
    std::ifstream file(statPath);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));  // the name may hold spaces
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::stoll(field);
        if (index == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return utime + stime;
}

// The process's and the window thread's share of one core over a span.
class CpuShare {
public:
    explicit CpuShare(long windowThread) : m_threadStat("/proc/self/task/" + std::to_string(windowThread) + "/stat") {}
    void Start()
    {
        m_clock.start();
        m_process = CpuTicks("/proc/self/stat");
        m_thread = CpuTicks(m_threadStat);
    }
    void Print(const char* what) const
    {
        const double seconds = static_cast<double>(m_clock.elapsed()) / 1000.0;
        const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
        const auto percent = [&](long long ticks) { return 100.0 * static_cast<double>(ticks) / tick / seconds; };
        std::printf("%-58s %5.1f s: process %5.2f %% of a core, window thread %5.2f %%\n", what, seconds,
                    percent(CpuTicks("/proc/self/stat") - m_process), percent(CpuTicks(m_threadStat) - m_thread));
        std::fflush(stdout);
    }

private:
    std::string m_threadStat;
    QElapsedTimer m_clock;
    long long m_process = 0;
    long long m_thread = 0;
};

int Option(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    const int meters = Option(argc, argv, "--meters", 30);
    const int seconds = Option(argc, argv, "--seconds", 30);
    const int idleSeconds = Option(argc, argv, "--idle-seconds", 60);
    if (meters < 1 || meters > 247 || seconds < 1 || idleSeconds < 1) {
        std::fprintf(stderr, "usage: vmr24-window-cpu-bench [--meters N] [--seconds S] [--idle-seconds S]\n");
        return 2;
    }
    QApplication application(argc, argv);
    InstallLineWindow();
    LoaderUnderBench loader(QStringLiteral("vmr24-window-cpu-bench"));
    Cglt30_loaderApp& app = loader.App();
    std::vector<std::string> simArguments{"--wire-time"};
    for (int address = 1; address <= meters; ++address)
        simArguments.insert(simArguments.end(), {"--address", std::to_string(address)});
    SimulatorProcess sim(simArguments);
    LoaderUnderBench::LeadComOneTo(sim);
    CMainFrame* main = app.MainFrame();
    main->Settings().interval = 1;
    main->Settings().save = false;
    main->show();
    for (int document = 1; document <= 2; ++document)
        app.CreateDocument(QStringLiteral("VMR24_%1").arg(document), QString::number(document));

    main->ShowTrafficWindow();
    main->ShowLineWindow();
    auto* line = static_cast<LineWindow*>(main->LineView());
    CpuShare share(syscall(SYS_gettid));
    int phase = 0;
    std::function<void()> next = [&] {
        switch (phase++) {
        case 0:  // the windows open on an idle line
            share.Start();
            QTimer::singleShot(10000, line, [&] {
                share.Print("idle, traffic and line windows open, 2 documents");
                next();
            });
            break;
        case 1:  // the scan
            line->FirstAddressBox()->setValue(1);
            line->LastAddressBox()->setValue(meters);
            share.Start();
            line->StartScan();
            break;
        case 2:  // the scan has ended: monitor every meter found
            if (line->Meters()->Meters().empty()) {
                std::fprintf(stderr, "the scan found no meter\n");
                QApplication::exit(1);
                return;
            }
            share.Print(qPrintable(QStringLiteral("scan of %1 addresses, traffic window open").arg(meters)));
            line->Table()->selectAll();
            share.Start();
            line->ToggleMonitoring();
            QTimer::singleShot(seconds * 1000, line, [&] {
                share.Print(qPrintable(QStringLiteral("monitoring %1 meters, traffic window open").arg(meters)));
                line->ToggleMonitoring();
            });
            break;
        case 3:  // monitoring has ended: both windows go, the loader idles
            main->TrafficView()->close();
            line->close();
            share.Start();
            QTimer::singleShot(idleSeconds * 1000, &app, [&] {
                share.Print("idle after it, traffic and line windows closed");
                QApplication::quit();
            });
            break;
        }
    };
    QObject::connect(&main->LineUsers(), &LineUse::Changed, line, [&] {
        if (!line->IsWorking() && phase > 1)
            next();
    });
    QTimer::singleShot(0, line, next);
    QApplication::exec();
    const auto found = line->Meters()->Meters().size();
    std::printf("meters found %zu of %d\n", found, meters);
    return static_cast<int>(found) == meters ? 0 : 1;
}

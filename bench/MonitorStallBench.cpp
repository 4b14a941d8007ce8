// How long the window's event loop stalls while monitoring three meters of
// which two never answer, and when monitoring is stopped: each tick of a silent
// meter spends five time-outs and the quiet waits after them on the line, none
// of it on the window's thread, and a stop does not wait for a tick to end.
//
//   vmr24-monitor-stall-bench [--seconds N]      (default 20)
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LoaderUnderBench.h"
#include "SimulatorProcess.h"
#include "document/Cglt30_loaderDoc.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"

int main(int argc, char** argv)
{
    int seconds = 20;
    if (argc == 3 && std::strcmp(argv[1], "--seconds") == 0)
        seconds = std::atoi(argv[2]);
    if (seconds < 1) {
        std::fprintf(stderr, "usage: vmr24-monitor-stall-bench [--seconds N]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    LoaderUnderBench loader(QStringLiteral("vmr24-monitor-stall-bench"));
    Cglt30_loaderApp& app = loader.App();
    SimulatorProcess sim({"--address", "1"});  // meters 2 and 3 stay silent
    LoaderUnderBench::LeadComOneTo(sim);
    CMainFrame* main = app.MainFrame();
    main->Settings().interval = 500;
    main->Settings().save = false;
    for (const char* address : {"1", "2", "3"})
        app.CreateDocument(QStringLiteral("VMR24_%1").arg(address), QString::fromLatin1(address));
    main->UpdateCommandStates();
    main->Action(command::Monitor)->trigger();
    if (!main->IsMonitoring()) {
        std::fprintf(stderr, "monitoring did not start\n");
        return 1;
    }

    // A timer that should fire every millisecond: the longest gap between its
    // shots is the longest the window could not react.
    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (last >= 0)  // the first shot waits for the window's first layout and paint
            longest = std::max(longest, now - last);
        last = now;
    });
    probe.start(1);
    // The stop is measured too: a tick in flight must not hold the window.
    QTimer::singleShot(seconds * 1000, &app, [&] { main->Action(command::Monitor)->trigger(); });
    QTimer::singleShot(seconds * 1000 + 2000, &app, [&] {
        probe.stop();
        QApplication::quit();
    });
    QApplication::exec();

    const auto* doc = main->ChildFrames().constFirst()->GetDocument();
    std::printf("monitoring 3 meters, 2 silent, %d s, then a stop: longest event-loop stall %lld ms (goal <= 50), "
                "meter 1 energy %s\n",
                seconds, static_cast<long long>(longest), doc->m_monitorTexts.energy.c_str());
    return doc->m_monitorTexts.energy.empty() ? 1 : 0;
}

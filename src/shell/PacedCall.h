#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// Runs a function at most once per interval, however often it is asked for:
// at once when its last run is that long ago, else once the interval has
// passed since then. Nothing runs unless asked, so a window that is told of
// work instead of looking for it costs nothing while there is none.
class PacedCall : public QObject {
public:
    PacedCall(int intervalMs, std::function<void()> call, QObject* parent);

    void Request();
    // Forgets a run that is waiting for its interval.
    void Cancel() { m_timer.stop(); }

private:
    void Run();

    int m_intervalMs;
    std::function<void()> m_call;
    QTimer m_timer;
    QElapsedTimer m_sinceRun;
};

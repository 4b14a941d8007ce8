#pragma once
#include <QStatusBar>
#include <QVector>
#include <functional>
#include <string>

#include "serial/device/SlowAdapterNotice.h"

class QLabel;
class QProgressBar;

// Status bar of the main frame: a message pane and the three key-state panes;
// a progress bar can be laid over any pane (the message pane while an operation
// runs).
class CProgressStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kMessagePane = 0;
    static constexpr int kProgressMaximum = 1000;

    explicit CProgressStatusBar(QWidget* parent = nullptr);

    // Moves the bar onto pane `pane`; it is visible only on the message pane.
    void PlaceProgress(int pane);
    // An operation's bar over the message pane, and away again (onto a key-state
    // pane, hidden), its text going with it.
    void ShowProgress() { PlaceProgress(kMessagePane); }
    void HideProgress();
    // Positions outside 0..1000 show as an empty or a full bar.
    void SetProgressPosition(int position);
    // What the bar says of its operation, drawn with it; empty for a bare bar.
    void SetProgressText(const QString& text);

    void SetPaneText(int pane, const QString& text);
    // Tells over the message pane, once per device and run, that the USB
    // adapter of the device holds back every reply.
    void NoteSlowAdapter(const std::string& device);
    QString PaneText(int pane) const;
    int PaneCount() const { return static_cast<int>(m_panes.size()); }

    QProgressBar* ProgressBar() const { return m_progress; }
    int ProgressPane() const { return m_nPane; }

    // The tool tip of the whole bar, made afresh each time it is shown.
    void SetToolTipSource(std::function<QString()> source) { m_toolTipSource = std::move(source); }
    QString ToolTipText() const { return m_toolTipSource ? m_toolTipSource() : QString(); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitProgressToPane();

    QVector<QLabel*> m_panes;
    QProgressBar* m_progress;
    int m_nPane = -1;
    std::function<QString()> m_toolTipSource;
    SlowAdapterNotice m_slowAdapters;
};

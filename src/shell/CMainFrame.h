#pragma once
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "shell/CommSettings.h"
#include "shell/FrameDocuments.h"
#include "shell/FrameServices.h"
#include "shell/LineUse.h"
#include "shell/PortResolver.h"

class CChildFrame;
class CProgressStatusBar;
class LineWindowBase;
class MonitorController;
class QAction;
class QLineEdit;
class QMdiArea;
class QMenu;
class QToolBar;
class TrafficWindow;

// The application's main window: menus, tool bar, status bar with its progress
// bar, the area holding the documents' frames and the communication settings.
// It owns the line's record of its users; its commands follow that record's
// changes, the frames' and the focused edit field's, never a timer. The frames,
// monitoring and the line window get only the parts of it they use.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    QAction* Action(int commandId) const { return m_actions.value(commandId); }
    QMdiArea* MdiArea() const { return m_mdiArea; }
    CProgressStatusBar* StatusBar() const { return m_statusBar; }
    QToolBar* ToolBar() const { return m_toolBar; }
    // The menu bar's pop-ups: without a document, or while one is active.
    const QList<QMenu*>& NoDocumentMenus() const { return m_noDocumentMenus; }
    const QList<QMenu*>& DocumentMenus() const { return m_documentMenus; }

    CommSettings& Settings() { return m_settings; }
    LineUse& LineUsers() { return m_lineUse; }
    // What a new document's frame is given of this window.
    const FrameServices& ServicesForFrames() const { return m_frameServices; }

    // --- documents' frames ---
    void AddChildFrame(CChildFrame* frame);
    CChildFrame* ActiveChildFrame() const;
    QList<CChildFrame*> ChildFrames() const;
    // Each frame of the run gets the next number; numbers are never reused.
    int NextFrameNumber() { return ++m_frameCounter; }

    // True while monitor processing reads the meters.
    bool IsMonitoring() const { return m_lineUse.MonitorRunning(); }
    MonitorController* MonitorProcessing() const { return m_monitor; }
    // An operation of some document, monitoring or the line window's work holds the serial port.
    bool IsPortInUse() const { return m_lineUse.InUse(); }

    // 表示 > 通信トラフィック: the one traffic window, made on first use.
    void ShowTrafficWindow();
    TrafficWindow* TrafficView() const { return m_trafficWindow; }

    // 通信 > ライン: the one line window, made on first use.
    void ShowLineWindow();
    LineWindowBase* LineView() const { return m_lineWindow; }

    // A new document for a meter of the line, as File > New makes it for that address.
    void SetDocumentMaker(FrameDocuments::DocumentMaker maker) { m_documents->SetDocumentMaker(std::move(maker)); }

    // The recent-file entries of the menu without a document, newest first.
    void ShowRecentFiles(const QStringList& paths);

    // Enables each command by its rule; runs whenever the state may have changed.
    void UpdateCommandStates();
    // Copy, Paste and Undo alone: they follow the focused edit field and the clipboard.
    void UpdateEditCommands();

signals:
    void RecentFileChosen(const QString& path);
    // The window has agreed to close: the application ends once the workers have stopped.
    void Ending();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void ConnectFrameCommands();
    void OnActiveFrameChanged();
    void UpdateTitle();
    QString IdleText() const;
    void ShowIdleText();
    // The edit commands follow the field that has the focus.
    void FollowFocusedEdit(QWidget* focus);
    bool AgreeToEndOperations();
    void OnCommSettings();
    void OnNextPane();
    void ArrangeIcons();
    QAction* MakeAction(int commandId);
    QMenu* MakeMenu(int titleId, const QList<int>& commandIds);

    QMdiArea* m_mdiArea;
    CProgressStatusBar* m_statusBar;
    QToolBar* m_toolBar = nullptr;
    QHash<int, QAction*> m_actions;
    QList<QAction*> m_recentFileActions;
    QList<QMenu*> m_noDocumentMenus;
    QList<QMenu*> m_documentMenus;
    bool m_showingDocumentMenus = true;
    QPointer<QLineEdit> m_focusedEdit;
    QList<QMetaObject::Connection> m_focusedEditConnections;

    CommSettings m_settings;
    PortResolver m_ports;
    LineUse m_lineUse;
    FrameServices m_frameServices;
    MonitorServices m_monitorServices;
    int m_frameCounter = 0;
    MonitorController* m_monitor;
    TrafficWindow* m_trafficWindow = nullptr;
    LineWindowBase* m_lineWindow = nullptr;
    FrameDocuments* m_documents;
};

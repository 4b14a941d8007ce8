#include "shell/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <optional>
#include <utility>

#include "resources/StringTable.h"
#include "serial/exchange/SerialLine.h"
#include "shell/CChildFrame.h"
#include "shell/CComSetDlg.h"
#include "shell/CGltSplitterWnd.h"
#include "shell/CProgressStatusBar.h"
#include "shell/CommandIds.h"
#include "shell/CommandTable.h"
#include "shell/EditCommands.h"
#include "shell/LineWindowBase.h"
#include "shell/MessageBoxes.h"
#include "shell/MonitorController.h"
#include "shell/TrafficStatisticsTexts.h"
#include "shell/TrafficWindow.h"
#include "shell/WindowPlacement.h"

namespace {

constexpr int kSeparator = 0;
constexpr int kRecentFilesPlace = -1;
const QSize kInitialSize(960, 680);

QString RecentFileText(int index, const QString& path)
{
    // Index 0 gives "&1 " and the path, so the digit 1 picks the entry from the keyboard. The path
    // is filled in last, so a "%1" within a file name is not taken for a placeholder.
    return QStringLiteral("&%1 %2").arg(index + 1).arg(QDir::toNativeSeparators(path));
}

}  // namespace

// The icons live in the static GUI library, whose resources need an explicit start.
static void InitShellIcons() { Q_INIT_RESOURCE(shell_icons); }

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), m_mdiArea(new QMdiArea), m_statusBar(new CProgressStatusBar(this)),
      m_settings(CommSettings::LoadFromProfile()), m_frameServices{m_settings, m_ports, m_lineUse, *m_statusBar},
      m_monitorServices{[this] { return ChildFrames(); }, m_settings, m_ports, m_lineUse, *m_statusBar, this},
      m_monitor(new MonitorController(m_monitorServices, this)),
      m_documents(new FrameDocuments([this] { return ChildFrames(); }, m_lineUse, this))
{
    InitShellIcons();
    setWindowTitle(QString::fromUtf8(strings::LoadString(strings::AppTitle)));
    setWindowIcon(QIcon(QStringLiteral(":/shell/app.xpm")));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    ConnectFrameCommands();
    m_settings.FillFolderDefaults();

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnActiveFrameChanged);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        FollowFocusedEdit(now);
        UpdateCommandStates();
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::UpdateEditCommands);
    connect(&m_lineUse, &LineUse::Changed, this, &CMainFrame::UpdateCommandStates);
    connect(&m_lineUse, &LineUse::Changed, this, &CMainFrame::ShowIdleText);

    window_placement::Restore(this, QStringLiteral("MainFrame"), kInitialSize);
    OnActiveFrameChanged();
}

// The documents' frames and the line window go first, while the commands they
// update and the record of the line's users still exist.
CMainFrame::~CMainFrame()
{
    delete m_lineWindow;
    FollowFocusedEdit(nullptr);
    disconnect(&m_lineUse, nullptr, this, nullptr);
    disconnect(m_mdiArea, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    for (CChildFrame* frame : ChildFrames())
        disconnect(frame, nullptr, this, nullptr);
    delete m_mdiArea;
}

QAction* CMainFrame::MakeAction(int commandId)
{
    const CommandText& text = CommandTextOf(commandId);
    auto* action = new QAction(text.menuText, this);
    action->setShortcuts(text.keys);
    action->setStatusTip(text.statusPrompt);
    // An action without a tool tip of its own shows its menu text, so an empty table entry leaves
    // that default in place.
    if (!text.toolTip.isEmpty())
        action->setToolTip(text.toolTip);
    // Shortcuts work whichever menu set is showing.
    addAction(action);
    m_actions.insert(commandId, action);
    return action;
}

void CMainFrame::CreateActions()
{
    using namespace command;
    for (int id : {Write,         Read,          CommSettingsDialog, Manual,     Monitor,  AcquireLogs, FileNew,
                   FileOpen,      FileClose,     FileSave,           FileSaveAs, EditCopy, EditPaste,   EditUndo,
                   WindowArrange, WindowCascade, WindowTile,         AppAbout,   AppExit,  NextPane,    PreviousPane,
                   ViewToolBar,   ViewStatusBar, ViewTraffic,        LineWindow})
        MakeAction(id);

    QAction* placeholder = MakeAction(RecentFile1);
    placeholder->setEnabled(false);
    for (int i = 0; i < kRecentFileCount; ++i) {
        auto* recent = new QAction(this);
        recent->setStatusTip(CommandTextOf(RecentFile1).statusPrompt);
        recent->setVisible(false);
        connect(recent, &QAction::triggered, this,
                [this, recent] { emit RecentFileChosen(recent->data().toString()); });
        m_recentFileActions.append(recent);
    }

    Action(ViewToolBar)->setCheckable(true);
    Action(ViewStatusBar)->setCheckable(true);
}

QMenu* CMainFrame::MakeMenu(int titleId, const QList<int>& commandIds)
{
    auto* menu = new QMenu(messagebox::Text(titleId), this);
    for (int id : commandIds) {
        if (id == kSeparator) {
            menu->addSeparator();
        } else if (id == kRecentFilesPlace) {
            menu->addAction(Action(command::RecentFile1));
            menu->addActions(m_recentFileActions);
        } else {
            menu->addAction(Action(id));
        }
    }
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    return menu;
}

void CMainFrame::CreateMenus()
{
    using namespace command;
    QMenu* view = MakeMenu(strings::ViewMenu, {ViewToolBar, ViewStatusBar, kSeparator, ViewTraffic});
    QMenu* help = MakeMenu(strings::HelpMenu, {AppAbout, Manual});
    m_noDocumentMenus = {
        MakeMenu(strings::FileMenu, {FileNew, FileOpen, kSeparator, kRecentFilesPlace, kSeparator, FileClose, AppExit}),
        MakeMenu(strings::CommMenu, {CommSettingsDialog, kSeparator, LineWindow}),
        view,
        help,
    };
    m_documentMenus = {
        MakeMenu(strings::FileMenu, {FileNew, FileOpen, FileClose, FileSave, FileSaveAs, kSeparator, AppExit}),
        MakeMenu(strings::EditMenu, {EditUndo, kSeparator, EditCopy, EditPaste}),
        MakeMenu(
            strings::CommMenu,
            {CommSettingsDialog, kSeparator, Read, Write, AcquireLogs, kSeparator, Monitor, kSeparator, LineWindow}),
        view,
        MakeMenu(strings::WindowMenu, {WindowCascade, WindowTile, WindowArrange}),
        help,
    };
}

void CMainFrame::CreateToolBar()
{
    using namespace command;
    m_toolBar = addToolBar(messagebox::Text(strings::ToolBarTitle));
    m_toolBar->setObjectName(QStringLiteral("toolBar128"));
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);

    QStyle* style = QApplication::style();
    Action(FileNew)->setIcon(style->standardIcon(QStyle::SP_FileIcon));
    Action(FileOpen)->setIcon(style->standardIcon(QStyle::SP_DirOpenIcon));
    Action(FileSave)->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    const QList<std::pair<int, const char*>> drawn{{Write, ":/shell/write.xpm"},
                                                   {Read, ":/shell/read.xpm"},
                                                   {AcquireLogs, ":/shell/logs.xpm"},
                                                   {Monitor, ":/shell/monitor.xpm"},
                                                   {CommSettingsDialog, ":/shell/settings.xpm"}};
    for (const auto& [id, icon] : drawn)
        Action(id)->setIcon(QIcon(QString::fromLatin1(icon)));

    for (int id : std::initializer_list<int>{FileNew, FileOpen, FileSave, kSeparator, Write, Read, AcquireLogs,
                                             kSeparator, Monitor, kSeparator, CommSettingsDialog}) {
        if (id == kSeparator)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(Action(id));
    }
    connect(Action(ViewToolBar), &QAction::toggled, m_toolBar, &QToolBar::setVisible);
    connect(m_toolBar, &QToolBar::visibilityChanged, Action(ViewToolBar), &QAction::setChecked);
    Action(ViewToolBar)->setChecked(true);
}

void CMainFrame::CreateStatusBar()
{
    setStatusBar(m_statusBar);
    ShowIdleText();
    QAction* toggle = Action(command::ViewStatusBar);
    toggle->setChecked(true);
    connect(toggle, &QAction::toggled, m_statusBar, &QStatusBar::setVisible);
    m_statusBar->SetToolTipSource(
        [] { return traffic_statistics::ToolTip(SerialLine::Shared().Traffic().Snapshot()); });
}

void CMainFrame::ConnectFrameCommands()
{
    using namespace command;
    const auto forActiveFrame = [this](int id, void (CChildFrame::*handler)()) {
        connect(Action(id), &QAction::triggered, this, [this, handler] {
            if (CChildFrame* frame = ActiveChildFrame())
                (frame->*handler)();
            UpdateCommandStates();
        });
    };
    forActiveFrame(Read, &CChildFrame::OnRead);
    forActiveFrame(Write, &CChildFrame::OnWrite);
    forActiveFrame(AcquireLogs, &CChildFrame::OnAcquireLogs);

    connect(Action(FileClose), &QAction::triggered, this, [this] {
        if (CChildFrame* frame = ActiveChildFrame())
            frame->close();
    });
    connect(Action(AppExit), &QAction::triggered, this, &QWidget::close);
    connect(Action(CommSettingsDialog), &QAction::triggered, this, &CMainFrame::OnCommSettings);
    connect(Action(ViewTraffic), &QAction::triggered, this, &CMainFrame::ShowTrafficWindow);
    connect(Action(LineWindow), &QAction::triggered, this, &CMainFrame::ShowLineWindow);
    connect(Action(Monitor), &QAction::triggered, m_monitor, &MonitorController::OnMonitor);
    connect(Action(EditCopy), &QAction::triggered, this, &edit_commands::Copy);
    connect(Action(EditPaste), &QAction::triggered, this, &edit_commands::Paste);
    connect(Action(EditUndo), &QAction::triggered, this, &edit_commands::Undo);
    connect(Action(WindowCascade), &QAction::triggered, m_mdiArea, &QMdiArea::cascadeSubWindows);
    connect(Action(WindowTile), &QAction::triggered, m_mdiArea, &QMdiArea::tileSubWindows);
    connect(Action(WindowArrange), &QAction::triggered, this, &CMainFrame::ArrangeIcons);
    connect(Action(NextPane), &QAction::triggered, this, &CMainFrame::OnNextPane);
    connect(Action(PreviousPane), &QAction::triggered, this, &CMainFrame::OnNextPane);
}

void CMainFrame::AddChildFrame(CChildFrame* frame)
{
    m_mdiArea->addSubWindow(frame);
    // As large as its view wants, as far as the area lets it.
    frame->resize(frame->FittingSize().boundedTo(m_mdiArea->viewport()->size()));
    connect(frame, &CChildFrame::TitleChanged, this, &CMainFrame::UpdateTitle);
    connect(frame, &CChildFrame::TitleChanged, m_documents, &DocumentHost::DocumentsChanged);
    connect(frame, &CChildFrame::CommandStateChanged, this, &CMainFrame::UpdateCommandStates);
    // Heard once the frame has left the area's list.
    connect(frame, &QObject::destroyed, m_documents, &DocumentHost::DocumentsChanged, Qt::QueuedConnection);
    frame->show();
    m_mdiArea->setActiveSubWindow(frame);
    OnActiveFrameChanged();
    emit m_documents->DocumentsChanged();
}

// currentSubWindow still gives the document while another application is in front, when
// activeSubWindow may be null. Title, menus and commands therefore do not drop back to the state
// without documents. The result is null when there is no document frame.
CChildFrame* CMainFrame::ActiveChildFrame() const { return qobject_cast<CChildFrame*>(m_mdiArea->currentSubWindow()); }

QList<CChildFrame*> CMainFrame::ChildFrames() const
{
    QList<CChildFrame*> frames;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* frame = qobject_cast<CChildFrame*>(window))
            frames.append(frame);
    }
    return frames;
}


// Paths beyond the number of prepared actions are ignored. With two paths the first two actions
// show and the others hide, along with the placeholder; with none, only the placeholder remains.
void CMainFrame::ShowRecentFiles(const QStringList& paths)
{
    for (int i = 0; i < m_recentFileActions.size(); ++i) {
        QAction* action = m_recentFileActions[i];
        const bool used = i < paths.size();
        action->setVisible(used);
        if (used) {
            action->setText(RecentFileText(i, paths[i]));
            action->setData(paths[i]);
        }
    }
    Action(command::RecentFile1)->setVisible(paths.isEmpty());
}

void CMainFrame::UpdateCommandStates()
{
    using namespace command;
    CChildFrame* frame = ActiveChildFrame();
    const bool portFree = !IsPortInUse();
    const bool monitoring = IsMonitoring();
    // The documents of a monitoring run stay as they are until it ends.
    const bool documentCommandsFree = !monitoring && (!frame || !frame->IsRunning());

    Action(FileNew)->setEnabled(documentCommandsFree);
    Action(FileOpen)->setEnabled(documentCommandsFree);
    Action(FileClose)->setEnabled(frame && documentCommandsFree);
    Action(FileSave)->setEnabled(frame && frame->CanSave());
    Action(FileSaveAs)->setEnabled(frame && frame->CanSave());
    Action(CommSettingsDialog)->setEnabled(portFree);
    for (int id : {Read, Write, AcquireLogs})
        Action(id)->setEnabled(frame && portFree);
    // Another user of the port keeps monitoring from starting, not from stopping.
    Action(Monitor)->setEnabled(!ChildFrames().isEmpty() && (monitoring || portFree));
    Action(Monitor)->setText(messagebox::Text(monitoring ? strings::MonitorEnd : strings::MonitorStart));
    for (int id : {WindowCascade, WindowTile, WindowArrange, NextPane, PreviousPane})
        Action(id)->setEnabled(frame != nullptr);
    UpdateEditCommands();
}

void CMainFrame::UpdateEditCommands()
{
    using namespace command;
    const bool document = ActiveChildFrame() != nullptr;
    Action(EditCopy)->setEnabled(document && edit_commands::CanCopy());
    Action(EditPaste)->setEnabled(document && edit_commands::CanPaste());
    Action(EditUndo)->setEnabled(document && edit_commands::CanUndo());
}

// Selection and undo change with typing, which a field tells by its signals.
void CMainFrame::FollowFocusedEdit(QWidget* focus)
{
    for (const QMetaObject::Connection& connection : std::exchange(m_focusedEditConnections, {}))
        disconnect(connection);
    m_focusedEdit = qobject_cast<QLineEdit*>(focus);
    if (!m_focusedEdit)
        return;
    m_focusedEditConnections = {
        connect(m_focusedEdit, &QLineEdit::selectionChanged, this, &CMainFrame::UpdateEditCommands),
        connect(m_focusedEdit, &QLineEdit::textChanged, this, &CMainFrame::UpdateEditCommands),
    };
}

// While the line is held, the commands that need it are grey: the pane says
// who holds it. Monitoring of the documents tells its own news there.
QString CMainFrame::IdleText() const
{
    if (m_lineUse.InUse() && !m_lineUse.MonitorRunning())
        return messagebox::Text(strings::LineHeldBy).arg(m_lineUse.Holder());
    return QString::fromUtf8(strings::LoadString(strings::IdlePrompt));
}

void CMainFrame::ShowIdleText()
{
    if (!m_lineUse.MonitorRunning())
        m_statusBar->SetPaneText(CProgressStatusBar::kMessagePane, IdleText());
}

bool CMainFrame::event(QEvent* event)
{
    // The message pane shows the prompt of the highlighted command, else the idle text.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (!tip.isEmpty())
            m_statusBar->clearMessage();
        m_statusBar->SetPaneText(CProgressStatusBar::kMessagePane, tip.isEmpty() ? IdleText() : tip);
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::OnActiveFrameChanged()
{
    const bool documentActive = ActiveChildFrame() != nullptr;
    // The menu bar is rebuilt only when the first document appears or the last one goes. Switching
    // between two documents keeps the menus and just refreshes the title and the states.
    if (documentActive != m_showingDocumentMenus) {
        m_showingDocumentMenus = documentActive;
        menuBar()->clear();
        for (QMenu* menu : documentActive ? m_documentMenus : m_noDocumentMenus)
            menuBar()->addMenu(menu);
    }
    UpdateTitle();
    UpdateCommandStates();
}

// A maximised frame whose buttons sit in the menu bar adds " - [its title]" to
// the main title itself.
void CMainFrame::UpdateTitle()
{
    const QString application = QString::fromUtf8(strings::LoadString(strings::AppTitle));
    const CChildFrame* frame = ActiveChildFrame();
    const bool titledByFrame = frame && frame->isMaximized() && frame->maximizedButtonsWidget();
    // An ordinary frame gives "application - title". In the maximised case only the application
    // name is set, as the document would otherwise appear twice.
    setWindowTitle(frame && !titledByFrame ? application + QStringLiteral(" - ") + frame->Title() : application);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    const QList<CChildFrame*> frames = ChildFrames();
    const bool agreed = AgreeToEndOperations() &&
        std::all_of(frames.begin(), frames.end(), [](CChildFrame* frame) { return frame->AgreeToClose(); });
    if (!agreed) {
        event->ignore();
        return;
    }
    for (CChildFrame* frame : ChildFrames())
        frame->StopOperation();
    if (m_lineWindow)
        m_lineWindow->StopWork();
    m_monitor->StopAndWait();  // its files are closed while the documents are still there
    window_placement::Remember(this, QStringLiteral("MainFrame"));
    emit Ending();
    QMainWindow::closeEvent(event);
}

// Leaving mid-operation stops it; the user is asked first.
bool CMainFrame::AgreeToEndOperations()
{
    if (!m_lineUse.IsLineJobWorking() && !m_lineUse.AnyOperationRunning())
        return true;
    return messagebox::Show(this, messagebox::Text(strings::ExitDuringOperation), messagebox::Text(strings::AppTitle),
                            messagebox::Kind::YesNoQuestion);
}

void CMainFrame::ShowTrafficWindow()
{
    if (!m_trafficWindow)
        m_trafficWindow = new TrafficWindow(SerialLine::Shared().Traffic(), this);
    m_trafficWindow->show();
    m_trafficWindow->raise();
    m_trafficWindow->activateWindow();
}

void CMainFrame::ShowLineWindow()
{
    if (!m_lineWindow) {
        m_lineWindow = CreateLineWindow(this, {*m_documents, m_lineUse, m_settings, m_ports});
        if (!m_lineWindow)
            return;
    }
    m_lineWindow->show();
    m_lineWindow->raise();
    m_lineWindow->activateWindow();
}

void CMainFrame::OnCommSettings()
{
    if (IsPortInUse())
        return;
    CComSetDlg::Run(m_settings, m_ports, this);
    UpdateCommandStates();
}

// With two panes, the next and the previous pane are the same: the other one.
void CMainFrame::OnNextPane()
{
    CChildFrame* frame = ActiveChildFrame();
    if (!frame)
        return;
    CGltSplitterWnd* splitter = frame->Splitter();
    QWidget* focus = QApplication::focusWidget();
    // Focus in the right pane, outside both panes or nowhere at all counts as not left, so the
    // left pane gets it.
    const bool inLeft = focus && (focus == splitter->widget(0) || splitter->widget(0)->isAncestorOf(focus));
    if (inLeft)
        splitter->FocusRightPane();
    else
        splitter->FocusLeftPane();
}

// Minimised frames line up along the bottom edge of the area.
void CMainFrame::ArrangeIcons()
{
    // x adds up the widths placed so far. In a viewport 600 high, two minimised frames of 160 x 30
    // go to (0, 570) and (160, 570), in the order they were created.
    int x = 0;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        window->move(x, m_mdiArea->viewport()->height() - size.height());
        x += size.width();
    }
}

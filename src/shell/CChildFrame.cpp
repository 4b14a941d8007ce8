#include "shell/CChildFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QScrollArea>
#include <QStackedLayout>
#include <algorithm>
#include <system_error>
#include <utility>

#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"
#include "operations/FailureCause.h"
#include "operations/ProgressShare.h"
#include "operations/TransferStatusMessage.h"
#include "operations/Workers.h"
#include "resources/StringTable.h"
#include "shell/CGlt30FormView.h"
#include "shell/CGltSplitterWnd.h"
#include "shell/CLeftView.h"
#include "shell/CProgressStatusBar.h"
#include "shell/CommSettings.h"
#include "shell/CorePaths.h"
#include "shell/FrameServices.h"
#include "shell/LineUse.h"
#include "shell/MessageBoxes.h"
#include "shell/MonitorDisplay.h"
#include "shell/PacedCall.h"
#include "shell/PortResolver.h"
#include "shell/RangeRefusal.h"
#include "shell/TrendWindow.h"

namespace {

constexpr int kProgressTotal = 300;
constexpr int kProgressPeriodMs = 100;
constexpr int kLeftPaneWidth = 130;

}  // namespace

struct CChildFrame::Operation {
    int titleId;
    int questionId;
    TransferStatus (*worker)(Cglt30_loaderDoc&);
    bool writesLogFiles;
    bool sendsDocument;  // refused while a value of the document is outside its list or range
};

CChildFrame::CChildFrame(const FrameServices& services, int frameNumber, std::unique_ptr<Cglt30_loaderDoc> document)
    : m_services(services), m_document(std::move(document)), m_frameNumber(frameNumber),
      m_wndSplitter(new CGltSplitterWnd), m_leftView(new CLeftView([this] { return m_formView; }))
{
    setAttribute(Qt::WA_DeleteOnClose);
    SetCloseKey();
    setWindowIcon(QIcon(QStringLiteral(":/shell/tree-device.xpm")));

    // While an operation runs, a blank layer above the panes takes the mouse and
    // the keyboard focus and shows the wait cursor.
    auto* client = new QWidget;
    auto* layers = new QStackedLayout(client);
    layers->setStackingMode(QStackedLayout::StackAll);
    m_busyLayer = new QWidget;
    m_busyLayer->setCursor(Qt::WaitCursor);
    layers->addWidget(m_wndSplitter);
    layers->addWidget(m_busyLayer);
    layers->setCurrentWidget(m_wndSplitter);
    m_busyLayer->hide();
    setWidget(client);

    // Made first: a monitor view is given it.
    m_trendDlg = CreateTrendWindow(this);
    if (m_trendDlg) {
        m_trendDlg->setWindowTitle(
            messagebox::Text(strings::TrendWindowTitle).arg(QString::fromStdString(m_document->deviceName)));
        m_trendDlg->hide();
    }
    connect(m_leftView, &CLeftView::ViewChosen, this, &CChildFrame::SwitchView);
    m_wndSplitter->addWidget(m_leftView);
    m_wndSplitter->WatchLeftPane(m_leftView);
    m_formView = CreateFormView(ViewKind::Product, m_document.get(), nullptr);
    m_wndSplitter->addWidget(Scrollable(m_formView));
    m_leftView->OnInitialUpdate(QString::fromStdString(m_document->deviceName));
    ShowView(m_formView);
    // The bar cannot be moved, so the tree keeps one width, whatever view is
    // shown and whatever the frame's size: the splitter would otherwise share
    // out each change of width between the panes.
    const int leftWidth = std::max(kLeftPaneWidth, m_leftView->FittingWidth());
    m_leftView->setFixedWidth(leftWidth);
    m_wndSplitter->setStretchFactor(0, 0);
    m_wndSplitter->setStretchFactor(1, 1);
    m_wndSplitter->setSizes({leftWidth, m_formView->sizeHint().width()});

    // The worker tells of each step; the bar follows at most ten times a second.
    m_showProgress = new PacedCall(kProgressPeriodMs, [this] { ShowProgress(); }, this);
    m_document->Link().SetProgressListener(
        [this] { QMetaObject::invokeMethod(m_showProgress, &PacedCall::Request, Qt::QueuedConnection); });
    MarkSaved();
}

CChildFrame* CChildFrame::Containing(const QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<CChildFrame*>(w))
            return frame;
    }
    return nullptr;
}

// The window menu's Close carries the platform's close keys, on X11 Ctrl+W alone,
// which belongs to Write here. A document window closes with Ctrl+F4 everywhere.
void CChildFrame::SetCloseKey()
{
    const QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    for (QAction* action : systemMenu()->actions()) {
        const QList<QKeySequence> keys = action->shortcuts();
        if (std::any_of(keys.begin(), keys.end(), [&](const QKeySequence& key) { return closeKeys.contains(key); })) {
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
            m_closeAction = action;
        }
    }
}

void CChildFrame::SetCloseCommandEnabled(bool enabled)
{
    if (m_closeAction)
        m_closeAction->setEnabled(enabled);
}

CChildFrame::~CChildFrame()
{
    // Only the end of the application gets here with a worker running; it is
    // stopped and waited for, since the document and the views must outlive it.
    m_worker.RequestStop();
    m_worker.Join();
    delete widget();
}

void CChildFrame::SetTitle(const QString& title)
{
    m_title = title;
    setWindowTitle(title);
    emit TitleChanged();
}

// The frame's own title bar and borders come on top of its panes.
QSize CChildFrame::FittingSize() const
{
    if (!m_formView)
        return sizeHint();
    const QSize view = m_formView->sizeHint().expandedTo(m_formView->minimumSizeHint());
    const QSize panes(m_leftView->width() + m_wndSplitter->handleWidth() + view.width(),
                      std::max(view.height(), m_leftView->minimumSizeHint().height()));
    return panes + (sizeHint() - widget()->sizeHint());
}

bool CChildFrame::RightViewHasInputError() const { return m_formView && m_formView->HasInputError(); }

void CChildFrame::SwitchView(ViewKind kind)
{
    if (kind == m_viewKind) {
        if (kind == ViewKind::Product && m_formView)
            m_formView->ResizeParentToFit();
        return;
    }
    CGlt30FormView* view = CreateFormView(kind, m_document.get(), nullptr);
    ReplaceRightPane(Scrollable(view ? static_cast<QWidget*>(view) : new QWidget));
    m_formView = view;
    m_viewKind = kind;
    if (view) {
        ShowView(view);
        GrowToFit();
    }
    emit CommandStateChanged();
}

// A view larger than the frame widens it, as far as the main window's area
// lets it; a smaller one leaves it as the user made it.
void CChildFrame::GrowToFit()
{
    const QMdiArea* area = mdiArea();
    if (!area || isMaximized() || isMinimized())
        return;
    resize(size().expandedTo(FittingSize().boundedTo(area->viewport()->size())));
}

// A view made while monitoring runs is told so before it shows the document.
void CChildFrame::ShowView(CGlt30FormView* view)
{
    if (auto* display = dynamic_cast<MonitorDisplay*>(view)) {
        display->SetTrendWindow(m_trendDlg);
        display->SetMonitoringState(m_services.lineUse.MonitorRunning());
    }
    connect(view, &CGlt30FormView::InputErrorsChanged, this, &CChildFrame::CommandStateChanged);
    view->OnInitialUpdate();
}

// The old view stores its values into the document as it is destroyed.
// A pane smaller than its view scrolls, as a form view does, instead of squeezing
// the view until its fields are clipped.
QWidget* CChildFrame::Scrollable(QWidget* view)
{
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);  // Tab from the tree goes to the first field
    area->setWidget(view);
    return area;
}

void CChildFrame::ReplaceRightPane(QWidget* pane)
{
    const QList<int> sizes = m_wndSplitter->sizes();
    QWidget* old = m_wndSplitter->replaceWidget(1, pane);
    m_formView = nullptr;
    delete old;
    m_wndSplitter->setSizes(sizes);
}

void CChildFrame::PrepareDocumentForSaving()
{
    if (m_formView)
        m_formView->OnDocumentSaving();
}

// A save reads the whole parameter set, which a running worker may be writing.
bool CChildFrame::CanSave() const { return !m_bRunning && !RightViewHasInputError(); }

const CChildFrame::Operation& CChildFrame::ReadOperation()
{
    static const Operation read{strings::ReadTitle, strings::ReadQuestion, &ReadWorker, false, false};
    return read;
}

void CChildFrame::OnRead() { StartOperation(ReadOperation()); }

bool CChildFrame::ReadForLine(OperationProgressed progressed, OperationEnded ended)
{
    if (!StartOperation(ReadOperation(), false))
        return false;
    m_operationProgressed = std::move(progressed);
    m_operationEnded = std::move(ended);
    return true;
}

void CChildFrame::OnWrite()
{
    static const Operation write{strings::WriteTitle, strings::WriteQuestion, &WriteWorker, false, true};
    StartOperation(write);
}

void CChildFrame::OnAcquireLogs()
{
    static const Operation logs{strings::AcquireLogsTitle, strings::AcquireLogsQuestion, &LogWorker, true, false};
    StartOperation(logs);
}

bool CChildFrame::StartOperation(const Operation& operation, bool ask)
{
    if (m_bRunning || m_services.lineUse.InUse())
        return false;
    if (m_formView) {
        if (m_formView->HasInputError()) {
            m_formView->ShowInputErrors(this);
            return false;
        }
        m_formView->StoreToDocument();
    }
    if (operation.sendsDocument && RefuseFieldsOutOfRange(this, *m_document))
        return false;
    m_operationTitle = messagebox::Text(operation.titleId);
    m_operation = &operation;
    if (ask &&
        !messagebox::Show(this, messagebox::Text(operation.questionId) + DocumentLine(), m_operationTitle,
                          messagebox::Kind::Question))
        return false;

    Cglt30_loaderDoc& doc = *m_document;
    doc.Link().SetProgressTotal(kProgressTotal);
    doc.Link().UsePort(m_services.settings.Port(m_services.ports));
    if (operation.writesLogFiles)
        doc.m_logFolder = CorePath(m_services.settings.logpath);
    try {
        m_worker.Start(
            [&doc, worker = operation.worker](std::stop_token stop) {
                doc.Link().SetStopToken(std::move(stop));
                worker(doc);
            },
            [this] { QMetaObject::invokeMethod(this, &CChildFrame::OnWorkerFinished, Qt::QueuedConnection); });
    } catch (const std::system_error&) {
        messagebox::Show(this, messagebox::Text(strings::EndedAbnormally), m_operationTitle, messagebox::Kind::Warning);
        return false;
    }
    m_operationStart = std::chrono::system_clock::now();
    SetRunning(true);
    BlockClientArea();
    m_services.statusBar.ShowProgress();
    ShowProgress();
    m_showsResult = true;
    return true;
}

void CChildFrame::SetRunning(bool running)
{
    m_bRunning = running;
    m_services.lineUse.SetOperation(
        this, running ? messagebox::Text(strings::LineHeldByOperation).arg(m_title, m_operationTitle) : QString());
    emit CommandStateChanged();
}

// Beside the bar, the share done and when the operation should end.
void CChildFrame::ShowProgress()
{
    if (!m_bRunning)
        return;
    const MeterLink& link = m_document->Link();
    const int position = ProgressPosition();
    m_services.statusBar.SetProgressPosition(position);
    m_services.statusBar.SetProgressText(QString::fromStdString(ProgressShareText(
        link.ProgressCount(), link.ProgressTotal(), m_operationStart, std::chrono::system_clock::now())));
    if (m_operationProgressed)
        m_operationProgressed(std::clamp(position, 0, CProgressStatusBar::kProgressMaximum));
}

// After StopOperation the application is leaving and wants no result box.
void CChildFrame::OnWorkerFinished()
{
    if (!m_showsResult)
        return;
    const TransferStatus status = m_document->transferStatus;
    const QString text = ResultText(status);
    EndOperation();
    m_operationProgressed = {};
    const OperationEnded ended = std::exchange(m_operationEnded, {});
    if (!ended)
        messagebox::Show(this, text, m_operationTitle,
                         status == transfer::kSuccess ? messagebox::Kind::Information : messagebox::Kind::Warning);
    if (m_formView)
        m_formView->ShowFromDocument();
    // What a Read brought is the meter's: nothing to save yet.
    if (m_operation == &ReadOperation() && status == transfer::kSuccess)
        MarkSaved();
    if (ended)
        ended(status);
}

// Which of the open documents a question or a result is about.
QString CChildFrame::DocumentLine() const
{
    return messagebox::Text(strings::ResultOfDocument).arg(m_title).arg(m_document->commAddress);
}

// The loader's message, its cause, and which of the open documents it is about.
QString CChildFrame::ResultText(TransferStatus status) const
{
    QString text = QString::fromStdString(TransferStatusMessage(status));
    if (const Cause cause = FailureCause(status, *m_document))
        text += u'\n' + messagebox::CauseLine(cause);
    return text + DocumentLine();
}

void CChildFrame::EndOperation()
{
    m_worker.Join();
    SetRunning(false);
    m_showProgress->Cancel();
    m_services.statusBar.HideProgress();
    m_services.statusBar.SetProgressPosition(0);
    // Said once the bar is gone, where the slow exchanges were just seen.
    m_services.statusBar.NoteSlowAdapter(m_document->Link().Port().device);
    UnblockClientArea();
}

// The line window may be gone before the worker ends: it hears no more of the Read.
void CChildFrame::StopOperation()
{
    m_showsResult = false;
    m_operationProgressed = {};
    m_worker.RequestStop();
}

// The busy layer takes the focus before the panes are disabled: a focus left in
// them would be dropped, and the main window, active again after the question,
// would hand it to the first control of another document.
void CChildFrame::BlockClientArea()
{
    QWidget* focus = window()->focusWidget();
    m_focusBeforeBusy = isAncestorOf(focus) ? focus : nullptr;
    auto* layers = static_cast<QStackedLayout*>(widget()->layout());
    m_busyLayer->show();
    layers->setCurrentWidget(m_busyLayer);
    m_busyLayer->setFocus();
    m_wndSplitter->setEnabled(false);
}

// The document that ran the operation is the one its result is about: it is
// active again, with the focus where it was before.
void CChildFrame::UnblockClientArea()
{
    auto* layers = static_cast<QStackedLayout*>(widget()->layout());
    m_wndSplitter->setEnabled(true);
    layers->setCurrentWidget(m_wndSplitter);
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    QWidget* focus = m_focusBeforeBusy ? m_focusBeforeBusy.data() : m_leftView;
    focus->setFocus();
    m_busyLayer->hide();
}

int CChildFrame::ProgressPosition() const
{
    const std::int32_t total = m_document->Link().ProgressTotal();
    if (total == 0)
        return 0;
    return static_cast<int>(static_cast<double>(m_document->Link().ProgressCount()) / total * 1000.0);
}

// A maximised frame's title moves into the main window's title.
void CChildFrame::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        emit TitleChanged();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (IsRunning() || m_services.lineUse.MonitorRunning() || !AgreeToClose()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

// The document as it is: storing the view into it here would change a
// damaged value the view cannot show the moment a file is opened.
void CChildFrame::MarkSaved()
{
    m_savedImage = DocumentImage(*m_document);
    m_closeAgreed = false;
}

bool CChildFrame::AgreeToClose()
{
    if (m_closeAgreed || m_bRunning)
        return true;
    PrepareDocumentForSaving();
    if (DocumentImage(*m_document) != m_savedImage) {
        const QString question = messagebox::Text(strings::SaveChangesQuestion).arg(m_title);
        switch (messagebox::Ask(this, question, messagebox::Text(strings::AppTitle), messagebox::Kind::SaveQuestion)) {
        case messagebox::Answer::Confirm:
            if (!m_save || !m_save(this))
                return false;
            break;
        case messagebox::Answer::Refuse: break;
        case messagebox::Answer::Cancel: return false;
        }
    }
    m_closeAgreed = true;
    return true;
}

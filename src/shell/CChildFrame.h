#pragma once
#include <QAction>
#include <QMdiSubWindow>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "operations/BackgroundRunner.h"
#include "serial/protocol/TransferStatus.h"
#include "shell/FormViewFactory.h"

class CGlt30FormView;
class CGltSplitterWnd;
class CLeftView;
class PacedCall;
class Cglt30_loaderDoc;
struct FrameServices;
class TrendWindow;

// The window of one document: the navigation tree on the left, the form view of
// the selected group on the right, and the background operations on the meter.
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(const FrameServices& services, int frameNumber, std::unique_ptr<Cglt30_loaderDoc> document);
    ~CChildFrame() override;

    Cglt30_loaderDoc* GetDocument() const { return m_document.get(); }
    int FrameNumber() const { return m_frameNumber; }
    // The frame that holds a widget of its panes, or nullptr.
    static CChildFrame* Containing(const QWidget* widget);

    // The frame's trend window: made hidden with the frame, nullptr when no
    // window is registered.
    TrendWindow* TrendDialog() const { return m_trendDlg; }

    // The document's title and the file it was last saved to or opened from.
    QString Title() const { return m_title; }
    void SetTitle(const QString& title);
    QString FilePath() const { return m_filePath; }
    void SetFilePath(const QString& path) { m_filePath = path; }

    // --- panes ---
    CLeftView* LeftView() const { return m_leftView; }
    CGltSplitterWnd* Splitter() const { return m_wndSplitter; }
    // The form view in the right-hand pane, or nullptr while the pane is empty.
    CGlt30FormView* CurrentFormView() const { return m_formView; }
    bool RightViewHasInputError() const;
    // The size that shows the tree and the current view whole, without scrolling.
    QSize FittingSize() const;
    void SwitchView(ViewKind kind);
    ViewKind CurrentViewKind() const { return m_viewKind; }

    // --- background operations ---
    void OnRead();
    void OnWrite();
    void OnAcquireLogs();
    // The Read of a meter the line window opened: no question before it,
    // `progressed` hears its position (0..1000) as the bar does, and `ended`
    // gets the status instead of a result box. False when the Read could not start.
    using OperationProgressed = std::function<void(int permille)>;
    using OperationEnded = std::function<void(TransferStatus status)>;
    bool ReadForLine(OperationProgressed progressed, OperationEnded ended);
    // True from an operation's start until its result has been shown;
    // meanwhile the frame is busy: no closing, saving, New or Open through it.
    // The line's record of its users hears of each start and end.
    bool IsRunning() const { return m_bRunning; }
    // Leaving the application: the running worker winds down without a result
    // box; a Write still leaves the setting mode, and the port is closed.
    void StopOperation();

    // The Close command of the window menu; monitoring turns it off at every reading.
    void SetCloseCommandEnabled(bool enabled);

    // Moves what the view shows into the document before it is written.
    void PrepareDocumentForSaving();
    // Save and Save As: allowed while the current view has no input error.
    bool CanSave() const;

    // --- unsaved changes ---
    // Saves the frame's document, asking for a name where it has none; false
    // when it was not saved (cancelled or failed, the user told).
    using Saver = std::function<bool(CChildFrame* frame)>;
    void SetSaver(Saver save) { m_save = std::move(save); }
    // The settings as they are now count as saved: after a New, an Open, a
    // Save and a successful Read.
    void MarkSaved();
    // Whether the frame may close: yes when its settings are as last saved;
    // otherwise the user chooses to save them, to let them go, or not to close.
    // A frame whose document a worker holds is not asked.
    bool AgreeToClose();

signals:
    void TitleChanged();
    // What the frame's commands depend on has changed: an operation started
    // or ended, or the view's input errors changed.
    void CommandStateChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Operation;
    static const Operation& ReadOperation();
    void SetCloseKey();
    bool StartOperation(const Operation& operation, bool ask = true);
    void ShowProgress();
    void OnWorkerFinished();
    QString ResultText(TransferStatus status) const;
    QString DocumentLine() const;
    void EndOperation();
    void BlockClientArea();
    void UnblockClientArea();
    static QWidget* Scrollable(QWidget* view);
    void ReplaceRightPane(QWidget* pane);
    void ShowView(CGlt30FormView* view);
    void GrowToFit();
    void SetRunning(bool running);
    int ProgressPosition() const;

    const FrameServices& m_services;  // the main window's, which outlive every frame
    std::unique_ptr<Cglt30_loaderDoc> m_document;
    int m_frameNumber;
    QString m_title;
    QString m_filePath;

    CGltSplitterWnd* m_wndSplitter;
    CLeftView* m_leftView;
    CGlt30FormView* m_formView = nullptr;
    TrendWindow* m_trendDlg = nullptr;  // a child of the frame
    QPointer<QAction> m_closeAction;
    ViewKind m_viewKind = ViewKind::Product;

    BackgroundRunner m_worker;
    bool m_bRunning = false;
    PacedCall* m_showProgress = nullptr;
    bool m_showsResult = false;  // from an operation's start until StopOperation
    QString m_operationTitle;
    const Operation* m_operation = nullptr;  // the one running or last run
    std::vector<std::uint8_t> m_savedImage;  // DocumentImage when last saved, opened or read
    Saver m_save;
    bool m_closeAgreed = false;  // asked once: closing the application then the frame asks no more
    std::chrono::system_clock::time_point m_operationStart;  // when its end is foreseen from
    OperationProgressed m_operationProgressed;               // set for a Read of the line window
    OperationEnded m_operationEnded;                         // likewise
    QWidget* m_busyLayer = nullptr;
    QPointer<QWidget> m_focusBeforeBusy;
};

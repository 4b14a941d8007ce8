#pragma once
#include <QDialog>
#include <functional>

class CMainFrame;

// The window for the whole line, owned by the main frame. It lives in the line
// library above the shell; the frame reaches it through here.
class LineWindowBase : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // True while the window's own work (scan, list write, compare) holds the line.
    virtual bool IsWorking() const = 0;
    // Whether the documents and monitoring leave the line free: the window's
    // line commands follow it, and its table follows the open documents.
    virtual void FollowLineState(bool lineFree) = 0;
    // Leaving the application: the work winds down, a Write still leaves its setting mode.
    virtual void StopWork() = 0;

signals:
    // The window's work has started or ended.
    void WorkChanged();
};

// The line library registers the window at start-up; without it the command shows nothing.
using LineWindowCreator = std::function<LineWindowBase*(CMainFrame* mainFrame)>;
void RegisterLineWindow(LineWindowCreator creator);
LineWindowBase* CreateLineWindow(CMainFrame* mainFrame);

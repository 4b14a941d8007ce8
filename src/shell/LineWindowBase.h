#pragma once
#include <QDialog>
#include <functional>

class CommSettings;
class DocumentHost;
class LineUse;
class PortResolver;

// The window for the whole line, owned by the main frame. It lives in the line
// library above the shell; the frame reaches it through here, and it reaches
// the documents through a DocumentHost. Its jobs are told to the line's record
// of its users, and start with the communication settings and their ports' devices.
class LineWindowBase : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Leaving the application: the work winds down, a Write still leaves its setting mode.
    virtual void StopWork() = 0;
};

// The line library registers the window at start-up; without it the command shows nothing.
struct LineWindowParts {
    DocumentHost& documents;
    LineUse& lineUse;
    const CommSettings& settings;
    const PortResolver& ports;
};
using LineWindowCreator = std::function<LineWindowBase*(QWidget* parent, const LineWindowParts& parts)>;
void RegisterLineWindow(LineWindowCreator creator);
LineWindowBase* CreateLineWindow(QWidget* parent, const LineWindowParts& parts);

#pragma once
#include <QObject>
#include <memory>

#include "PrivateProfile.h"
#include "PrivateWorkingDirectory.h"
#include "ShellFixture.h"

class CMainFrame;

// The fixture of the shell's widget tests: each test function gets a freshly
// started application with a fresh profile, its message boxes answered by a
// recorder, in a working directory of its own. A test class derives from it;
// one that needs more at init or cleanup defines its own slot and calls this one.
class ShellTest : public QObject {
    Q_OBJECT

protected:
    CMainFrame* Main() const;
    // Whether the main frame offers the command now.
    bool Enabled(int commandId) const;

    PrivateProfile m_profile;
    PrivateWorkingDirectory m_workingDirectory;  // the trace lands here
    std::unique_ptr<RunningApp> m_run;
    std::unique_ptr<MessageRecorder> m_messages;

protected slots:
    void initTestCase();
    void init();
    void cleanup();
};

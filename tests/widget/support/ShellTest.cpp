/*
 * Starts and ends the application around a test, and gives derived tests access to its main window
 * and command states.
 */
#include "ShellTest.h"

#include <QAction>
#include <QApplication>

#include "shell/CMainFrame.h"

CMainFrame* ShellTest::Main() const { return m_run->app->MainFrame(); }

bool ShellTest::Enabled(int commandId) const
{
    Main()->UpdateCommandStates();
    return Main()->Action(commandId)->isEnabled();
}

// Closing a test's last window must not end the run.
void ShellTest::initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

void ShellTest::init()
{
    m_run = std::make_unique<RunningApp>();
    m_messages = std::make_unique<MessageRecorder>();
}

void ShellTest::cleanup()
{
    // The application goes first, so that questions it asks while closing still reach the
    // recorder.
    m_run.reset();
    m_messages.reset();
}

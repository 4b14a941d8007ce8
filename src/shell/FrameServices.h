#pragma once
#include <QList>
#include <functional>

class CChildFrame;
class CProgressStatusBar;
class CommSettings;
class LineUse;
class PortResolver;
class QWidget;

// The parts of the main window that a document's frame uses: the settings an
// operation starts with and the devices of their ports, the line's record of
// its users, and the status bar for progress and notes. The frame reaches no further.
struct FrameServices {
    CommSettings& settings;
    const PortResolver& ports;
    LineUse& lineUse;
    CProgressStatusBar& statusBar;
};

// The same for monitoring, which also reads the meters of every open frame
// and asks its questions over the main window.
struct MonitorServices {
    std::function<QList<CChildFrame*>()> frames;
    CommSettings& settings;
    const PortResolver& ports;
    LineUse& lineUse;
    CProgressStatusBar& statusBar;
    QWidget* dialogParent;
};

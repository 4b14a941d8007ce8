#pragma once
#include <QList>

class CChildFrame;
class CommSettings;
class LineUse;
class QString;
class QWidget;

// What monitoring needs of the documents' window: the frames whose meters it
// reads, the settings it starts with, the line's record of its users and the
// status bar's message pane.
class MonitorHost {
public:
    virtual QList<CChildFrame*> ChildFrames() const = 0;
    virtual CommSettings& Settings() = 0;
    virtual LineUse& LineUsers() = 0;
    virtual void NoteSlowAdapter(int portIndex) = 0;
    // `urgent` puts aside a passing note that hides the pane.
    virtual void ShowMessagePane(const QString& text, bool urgent = false) = 0;
    // The window that questions and warnings belong to.
    virtual QWidget* DialogParent() = 0;

protected:
    ~MonitorHost() = default;
};

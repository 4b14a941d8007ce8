#pragma once

class CommSettings;
class LineUse;

// What a document's frame needs of the window that holds it: the settings an
// operation starts with, the record of who uses the line, and the progress
// bar of the status bar.
class FrameHost {
public:
    virtual CommSettings& Settings() = 0;
    virtual LineUse& LineUsers() = 0;
    virtual void ShowProgress() = 0;
    virtual void HideProgress() = 0;
    virtual void SetProgress(int position) = 0;
    // Tells, once per device and run, that the port's USB adapter holds back every reply.
    virtual void NoteSlowAdapter(int portIndex) = 0;

protected:
    ~FrameHost() = default;
};

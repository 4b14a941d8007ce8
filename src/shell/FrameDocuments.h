#pragma once
#include <functional>

#include "shell/DocumentHost.h"

class CChildFrame;
class CommSettings;
template <typename T>
class QList;

// The documents' window as the line window sees it: its frames, what makes a
// new document, the settings and the line's record of its users.
class FrameDocuments : public DocumentHost {
    Q_OBJECT
public:
    using Frames = std::function<QList<CChildFrame*>()>;
    // A new document for a meter of the line, as File > New makes it; nullptr when none could be made.
    using DocumentMaker = std::function<CChildFrame*(int address)>;

    FrameDocuments(Frames frames, CommSettings& settings, LineUse& lineUse, QObject* parent);
    void SetDocumentMaker(DocumentMaker maker) { m_makeDocument = std::move(maker); }

    const CommSettings& Settings() const override { return m_settings; }
    LineUse& LineUsers() override { return m_lineUse; }
    QString DocumentTitle(int address) const override;
    bool OpenAndRead(int address, ReadEnded ended) override;

private:
    Frames m_frames;
    CommSettings& m_settings;
    LineUse& m_lineUse;
    DocumentMaker m_makeDocument;
};

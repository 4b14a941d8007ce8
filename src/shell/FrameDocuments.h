#pragma once
#include <functional>

#include "shell/DocumentHost.h"

class CChildFrame;
class LineUse;
template <typename T>
class QList;

// The documents' window as the line window sees it: its frames, what makes a
// new document, and whether monitoring keeps the documents as they are.
class FrameDocuments : public DocumentHost {
    Q_OBJECT
public:
    using Frames = std::function<QList<CChildFrame*>()>;
    // A new document for a meter of the line, as File > New makes it; nullptr when none could be made.
    using DocumentMaker = std::function<CChildFrame*(int address)>;

    FrameDocuments(Frames frames, const LineUse& lineUse, QObject* parent);
    void SetDocumentMaker(DocumentMaker maker) { m_makeDocument = std::move(maker); }

    QString DocumentTitle(int address) const override;
    bool OpenAndRead(int address, ReadProgressed progressed, ReadEnded ended) override;

private:
    Frames m_frames;
    const LineUse& m_lineUse;
    DocumentMaker m_makeDocument;
};

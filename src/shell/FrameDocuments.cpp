/*
 * Answers the line window from the frames that exist at the moment of the call, and starts a Read
 * in a newly made frame.
 */
#include "shell/FrameDocuments.h"

#include <QList>

#include "document/Cglt30_loaderDoc.h"
#include "shell/CChildFrame.h"
#include "shell/LineUse.h"

FrameDocuments::FrameDocuments(Frames frames, const LineUse& lineUse, QObject* parent)
    : DocumentHost(parent), m_frames(std::move(frames)), m_lineUse(lineUse)
{}

QString FrameDocuments::DocumentTitle(int address) const
{
    for (const CChildFrame* frame : m_frames())
        if (frame->GetDocument()->commAddress == address)
            return frame->Title();
    return {};
}

// The documents of a monitoring run stay as they are until it ends.
bool FrameDocuments::OpenAndRead(int address, ReadProgressed progressed, ReadEnded ended)
{
    // The maker is set after construction; until then no document can be opened this way.
    if (!m_makeDocument || m_lineUse.MonitorRunning())
        return false;
    CChildFrame* frame = m_makeDocument(address);
    if (!frame)
        return false;
    // The frame is captured as a plain pointer, so it must still exist when the Read ends.
    return frame->ReadForLine(std::move(progressed), [frame, ended = std::move(ended)](TransferStatus status) {
        ended(status, *frame->GetDocument());
    });
}

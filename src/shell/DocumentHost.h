#pragma once
#include <QObject>
#include <QString>
#include <functional>

#include "serial/protocol/TransferStatus.h"

class Cglt30_loaderDoc;

// What the line window needs of the documents' window: the open documents'
// titles, and a document made and read for a meter of the line.
class DocumentHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The title of the open document for the address; empty when none is open.
    virtual QString DocumentTitle(int address) const = 0;
    // Makes a document for the address, as File > New makes it, and reads the
    // meter into it without asking; `progressed` hears the Read's position
    // (0..1000) as the status bar's bar follows it, `ended` gets its status and
    // the document. False when the documents may not change now or the Read could not start.
    using ReadProgressed = std::function<void(int permille)>;
    using ReadEnded = std::function<void(TransferStatus status, const Cglt30_loaderDoc& document)>;
    virtual bool OpenAndRead(int address, ReadProgressed progressed, ReadEnded ended) = 0;

signals:
    // A document was opened or closed, or its title changed.
    void DocumentsChanged();
};

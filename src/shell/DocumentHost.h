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
    // meter into it without asking; `ended` gets the Read's status and the
    // document. False when the documents may not change now or the Read could not start.
    using ReadEnded = std::function<void(TransferStatus status, const Cglt30_loaderDoc& document)>;
    virtual bool OpenAndRead(int address, ReadEnded ended) = 0;

signals:
    // A document was opened or closed, or its title changed.
    void DocumentsChanged();
};

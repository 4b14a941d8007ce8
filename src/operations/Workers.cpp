#include "operations/Workers.h"

#include "document/WriteSequence.h"
#include "serial/protocol/MeterRegisters.h"

namespace {

// Every way out of a worker closes the port and leaves the result in the document.
TransferStatus Finish(Cglt30_loaderDoc& doc, TransferStatus status)
{
    doc.Link().Connect(true);
    doc.transferStatus = status;
    return status;
}

// Opens the port and checks that the meter is not busy logging; kSuccess when the work may go on.
TransferStatus OpenIdleMeter(Cglt30_loaderDoc& doc)
{
    if (doc.Link().Connect(false) != 0)
        return transfer::kNoReply;
    std::int32_t meterStatus = 0;
    if (const TransferStatus status = doc.Link().ReadWithRetry(meter::kStatus, &meterStatus, 0))
        return status;
    if (meterStatus & meter::kStatusLoggingBit)
        return transfer::kMeterLogging;
    return doc.Link().StopRequested() ? MeterLink::kStopped : transfer::kSuccess;
}

}  // namespace

TransferStatus ReadWorker(Cglt30_loaderDoc& doc)
{
    doc.transferStatus = transfer::kSuccess;
    if (const TransferStatus status = OpenIdleMeter(doc))
        return Finish(doc, status);
    return Finish(doc, doc.ReadSettings());
}

TransferStatus WriteWorker(Cglt30_loaderDoc& doc)
{
    doc.transferStatus = transfer::kSuccess;
    if (doc.Link().Connect(false) != 0)
        return Finish(doc, transfer::kNoReply);
    WriteSequence write = WriteSequence::Settings(doc);
    return Finish(doc, doc.RunAlone(write));
}

TransferStatus LogWorker(Cglt30_loaderDoc& doc)
{
    doc.transferStatus = transfer::kSuccess;
    if (doc.Link().Connect(false) != 0)
        return Finish(doc, transfer::kNoReply);
    return Finish(doc, doc.AcquireLogs());
}

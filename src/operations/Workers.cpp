#include "operations/Workers.h"

#include "serial/MeterRegisters.h"

namespace {

// Every way out of a worker closes the port and leaves the result in the document.
TransferStatus Finish(Cglt30_loaderDoc& doc, TransferStatus status)
{
    doc.Connect(true);
    doc.transferStatus = status;
    return status;
}

// Opens the port and checks that the meter is not busy logging; kSuccess when the work may go on.
TransferStatus OpenIdleMeter(Cglt30_loaderDoc& doc)
{
    if (doc.Connect(false) != 0)
        return transfer::kNoReply;
    std::int32_t meterStatus = 0;
    if (const TransferStatus status = doc.ReadWithRetry(meter::kStatus, &meterStatus, 0))
        return status;
    if (meterStatus & meter::kStatusLoggingBit)
        return transfer::kMeterLogging;
    return doc.StopRequested() ? Cglt30_loaderDoc::kStopped : transfer::kSuccess;
}

// Takes the meter out of the setting mode, whatever the work before came to.
TransferStatus LeaveSettingModeAndFinish(Cglt30_loaderDoc& doc, TransferStatus status)
{
    doc.WriteWithRetry(meter::kSettingMode, 0);
    return Finish(doc, status);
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
    if (const TransferStatus status = OpenIdleMeter(doc))
        return Finish(doc, status);
    // A lost reply does not tell whether the meter entered the setting mode, so
    // a failed entry is left like any other.
    if (const TransferStatus status = doc.WriteWithRetry(meter::kSettingMode, 1))
        return LeaveSettingModeAndFinish(doc, status);
    for (auto group : {&Cglt30_loaderDoc::WriteDiModes, &Cglt30_loaderDoc::WriteProductGroup,
                       &Cglt30_loaderDoc::WriteDoDiGroup, &Cglt30_loaderDoc::WriteLoggingGroup})
        if (const TransferStatus status = (doc.*group)())
            return LeaveSettingModeAndFinish(doc, status);
    const TransferStatus timeSignals = doc.WriteTimeSignalGroup();
    // Leave the time-signal windows on their first signal, whatever happened before.
    doc.ResetTimeSignalSelectors();
    if (timeSignals)
        return LeaveSettingModeAndFinish(doc, timeSignals);
    if (const TransferStatus status = doc.WriteWithRetry(meter::kSettingMode, 0))
        return Finish(doc, status);
    // Logging is switched on only after the meter has left the setting mode.
    return Finish(doc, doc.WriteWithRetry(meter::kLoggingEnd, doc.loggingEnd));
}

TransferStatus LogWorker(Cglt30_loaderDoc& doc)
{
    doc.transferStatus = transfer::kSuccess;
    if (doc.Connect(false) != 0)
        return Finish(doc, transfer::kNoReply);
    return Finish(doc, doc.AcquireLogs());
}

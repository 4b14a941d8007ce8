#include "operations/Workers.h"

namespace {

constexpr std::uint16_t kStatusRegister = 0x0110;
constexpr std::int32_t kLoggingBit = 0x08;
constexpr std::uint16_t kSettingMode = 0x0999;
constexpr std::uint16_t kTimeSignalSelector = 0x0800;
constexpr std::uint16_t kSubSignalSelector = 0x0801;
constexpr std::uint16_t kLoggingEnd = 0x0640;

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
    if (const TransferStatus status = doc.ReadWithRetry(kStatusRegister, &meterStatus, 0))
        return status;
    return (meterStatus & kLoggingBit) ? transfer::kMeterLogging : transfer::kSuccess;
}

// Leave the time-signal windows on their first signal, whatever happened before.
void ResetSelectors(Cglt30_loaderDoc& doc)
{
    doc.WriteWithRetry(kTimeSignalSelector, 1);
    doc.WriteWithRetry(kSubSignalSelector, 1);
}

}  // namespace

TransferStatus ReadWorker(Cglt30_loaderDoc& doc)
{
    doc.transferStatus = transfer::kSuccess;
    if (const TransferStatus status = OpenIdleMeter(doc))
        return Finish(doc, status);
    for (auto group : {&Cglt30_loaderDoc::ReadProductGroup, &Cglt30_loaderDoc::ReadDoDiGroup,
                       &Cglt30_loaderDoc::ReadLoggingGroup})
        if (const TransferStatus status = (doc.*group)())
            return Finish(doc, status);
    const TransferStatus status = doc.ReadTimeSignalGroup();
    ResetSelectors(doc);
    return Finish(doc, status);
}

TransferStatus WriteWorker(Cglt30_loaderDoc& doc)
{
    doc.transferStatus = transfer::kSuccess;
    if (const TransferStatus status = OpenIdleMeter(doc))
        return Finish(doc, status);
    if (const TransferStatus status = doc.WriteWithRetry(kSettingMode, 1))
        return Finish(doc, status);  // nothing written, so the mode is not left either
    for (auto group : {&Cglt30_loaderDoc::WriteDiModes, &Cglt30_loaderDoc::WriteProductGroup,
                       &Cglt30_loaderDoc::WriteDoDiGroup, &Cglt30_loaderDoc::WriteLoggingGroup}) {
        if (const TransferStatus status = (doc.*group)()) {
            doc.WriteWithRetry(kSettingMode, 0);
            return Finish(doc, status);
        }
    }
    const TransferStatus timeSignals = doc.WriteTimeSignalGroup();
    ResetSelectors(doc);
    if (timeSignals) {
        doc.WriteWithRetry(kSettingMode, 0);
        return Finish(doc, timeSignals);
    }
    if (const TransferStatus status = doc.WriteWithRetry(kSettingMode, 0))
        return Finish(doc, status);
    // Logging is switched on only after the meter has left the setting mode.
    return Finish(doc, doc.WriteWithRetry(kLoggingEnd, doc.loggingEnd));
}

TransferStatus LogWorker(Cglt30_loaderDoc& doc)
{
    doc.transferStatus = transfer::kSuccess;
    if (doc.Connect(false) != 0)
        return Finish(doc, transfer::kNoReply);
    return Finish(doc, doc.AcquireLogs());
}

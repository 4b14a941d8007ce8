/*
 * Turns a transfer status into one row's text: a fixed text for success, otherwise the trimmed
 * status message, followed by two spaces and the cause when FailureCause yields one.
 */
#include "line/MeterResultText.h"

#include "operations/FailureCause.h"
#include "operations/TransferStatusMessage.h"
#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"

QString MeterResultText(TransferStatus status, const Cglt30_loaderDoc& meter)
{
    if (status == transfer::kSuccess)
        return messagebox::Text(strings::LineSucceeded);
    // The message is padded for its box.
    QString text = QString::fromStdString(TransferStatusMessage(status)).trimmed();
    if (const Cause cause = FailureCause(status, meter))
        text += QStringLiteral("  ") + messagebox::CauseLine(cause);
    return text;
}

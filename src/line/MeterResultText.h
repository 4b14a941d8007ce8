#pragma once
#include <QString>

#include "serial/protocol/TransferStatus.h"

class Cglt30_loaderDoc;

// How an operation on a meter of the line ended, for its row: 成功, or the
// message and cause the document's own result box would show.
QString MeterResultText(TransferStatus status, const Cglt30_loaderDoc& meter);

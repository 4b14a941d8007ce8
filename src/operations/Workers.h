#pragma once
#include "document/Cglt30_loaderDoc.h"

// The three background operations. Each runs on a worker thread, returns its
// final status and leaves it in doc.transferStatus; meanwhile another thread
// may read doc.transferStatus and the link's progress. A stop request on the
// link ends them early: the port is closed all the same, and a Write that
// entered the setting mode leaves it.
TransferStatus ReadWorker(Cglt30_loaderDoc& doc);
TransferStatus WriteWorker(Cglt30_loaderDoc& doc);
TransferStatus LogWorker(Cglt30_loaderDoc& doc);

#pragma once
#include "resources/causes/Cause.h"
#include "serial/protocol/TransferStatus.h"

class Cglt30_loaderDoc;

// The cause of a failed operation on `doc`, for the line under its message: the
// device and the system's reason when the port would not open, the meter and
// register that did not answer or refused, the log file that could not be
// written, or that it was stopped. No cause for a success and where the
// message says all there is to say.
Cause FailureCause(TransferStatus status, const Cglt30_loaderDoc& doc);

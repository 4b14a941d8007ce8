#pragma once
#include <string>

#include "serial/protocol/TransferStatus.h"

// The message the user reads for the final status of an operation (UTF-8). It
// shows the numbers of the status's Word(): the register of an unusable reply
// or a refusal, a refusal's exception code. A stop reads as an abnormal end.
std::string TransferStatusMessage(TransferStatus status);

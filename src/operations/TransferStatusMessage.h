#pragma once
#include <string>

#include "serial/protocol/TransferStatus.h"

// The message the user reads for the final status of an operation (UTF-8).
std::string TransferStatusMessage(TransferStatus status);

#pragma once
#include <chrono>
#include <string>

#include "resources/causes/Cause.h"
#include "serial/transport/GatewayLookup.h"
#include "serial/transport/TcpAddress.h"

// Connects to a gateway within `timeout`, trying each address its host name
// resolves to. Returns a non-blocking socket with Nagle's delay off (a frame
// must leave at once), or -1 when no address accepted the connection; then
// `failure`, if given, tells why (the host unknown, refused, timed out).
// Resolving the host name counts against the time-out.
int ConnectTcp(const TcpAddress& address, std::chrono::milliseconds timeout, Cause* failure = nullptr);

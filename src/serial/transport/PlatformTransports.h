#pragma once

// The two kinds of transport of this platform: a serial device of the system
// and a serial-to-Ethernet gateway.
#ifdef _WIN32
#include "serial/transport/Win32SerialTransport.h"
#include "serial/transport/WinsockTcpTransport.h"
using DeviceTransport = Win32SerialTransport;
using GatewayTransport = WinsockTcpTransport;
#else
#include "serial/transport/TcpTransport.h"
#include "serial/transport/TermiosTransport.h"
using DeviceTransport = TermiosTransport;
using GatewayTransport = TcpTransport;
#endif

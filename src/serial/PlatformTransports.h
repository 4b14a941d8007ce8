#pragma once

// The two kinds of transport of this platform: a serial device of the system
// and a serial-to-Ethernet gateway.
#ifdef _WIN32
#include "serial/Win32SerialTransport.h"
#include "serial/WinsockTcpTransport.h"
using DeviceTransport = Win32SerialTransport;
using GatewayTransport = WinsockTcpTransport;
#else
#include "serial/TcpTransport.h"
#include "serial/TermiosTransport.h"
using DeviceTransport = TermiosTransport;
using GatewayTransport = TcpTransport;
#endif

#pragma once
#include <string>

#include "platform/FileDescriptor.h"

// TCP to a server of a test, at a numeric address ("127.0.0.1", "::1"). Every
// wait is bounded (10 s), so a server that never answers fails its test
// instead of hanging it.

// Opens `connection`; it stays closed when none could be made.
void ConnectTo(const std::string& host, int port, FileDescriptor& connection);

// A GET; the body, or empty when nothing answered.
std::string HttpGet(const std::string& host, int port, const std::string& target, const std::string& accept = {});
// A request of any method; the whole response, status line and headers first.
std::string HttpExchange(const std::string& host, int port, const std::string& method, const std::string& target,
                         const std::string& accept = {});

// Whether this machine has an IPv6 loopback to listen on.
bool HasIpv6Loopback();

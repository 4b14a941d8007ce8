#pragma once
#include <memory>
#include <string>

class CivetServer;
class MetricsSource;

// Serves GET /metrics over HTTP (civetweb): the source's text in the Prometheus
// text format, or in OpenMetrics when the Accept header asks for it.
class MetricsServer {
public:
    explicit MetricsServer(std::shared_ptr<const MetricsSource> source);
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Listens on HOST:PORT (an IP address; IPv6 in brackets; port 0 picks a
    // free one); false with the cause in `error`.
    bool Listen(const std::string& address, std::string& error);
    // Whether civetweb was built to listen on IPv6 (Debian 12's is not).
    static bool ServesIpv6();
    // The port listened on.
    int Port() const;

private:
    class Handler;

    std::unique_ptr<Handler> handler_;
    std::unique_ptr<CivetServer> server_;
};

/*
 * Answers GET requests on one path with text that a MetricsSource writes anew for each request.
 * The constructor only makes the handler; Listen starts the civetweb server, whose worker threads
 * then call the handler. With two workers, the source's AppendText has to bear concurrent calls.
 */
#include "metrics/MetricsServer.h"

#include <CivetServer.h>

#include "metrics/MetricsSource.h"

namespace {

constexpr const char* kTextType = "text/plain; version=0.0.4; charset=utf-8";
constexpr const char* kOpenMetricsType = "application/openmetrics-text; version=1.0.0; charset=utf-8";
constexpr const char* kPath = "/metrics";
constexpr const char* kThreads = "2";

}  // namespace

class MetricsServer::Handler : public CivetHandler {
public:
    explicit Handler(std::shared_ptr<const MetricsSource> source) : source_(std::move(source)) {}

    bool handleGet(CivetServer*, mg_connection* connection) override
    {
        // Null when the request has no Accept header; the Prometheus text format is then sent.
        const char* accept = mg_get_header(connection, "Accept");
        const bool openMetrics = accept && std::string(accept).find("application/openmetrics-text") != std::string::npos;
        // Each worker keeps its buffer between scrapes: writing the text of
        // 300 meters into freshly mapped pages cost more in page faults than
        // the writing itself.
        thread_local std::string body;
        // AppendText appends, so the previous scrape's text has to go first; the capacity stays.
        body.clear();
        source_->AppendText(body, openMetrics);
        // Content-Length needs the final size, so the body is complete before the header is sent.
        mg_printf(connection,
                  "HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n",
                  openMetrics ? kOpenMetricsType : kTextType, body.size());
        mg_write(connection, body.data(), body.size());
        return true;
    }

private:
    std::shared_ptr<const MetricsSource> source_;
};

MetricsServer::MetricsServer(std::shared_ptr<const MetricsSource> source)
    : handler_(std::make_unique<Handler>(std::move(source)))
{
}

MetricsServer::~MetricsServer()
{
    server_.reset();  // its threads end before the handler goes
}

bool MetricsServer::Listen(const std::string& address, std::string& error)
{
    try {
        // The constructor throws when the server cannot start, for instance on a port in use;
        // server_ then stays as it was.
        server_ = std::make_unique<CivetServer>(
            std::vector<std::string>{"listening_ports", address, "num_threads", kThreads});
    } catch (const CivetException& exception) {
        error = exception.what();
        return false;
    }
    // The server is given a bare pointer; handler_ remains the owner.
    server_->addHandler(kPath, handler_.get());
    return true;
}

int MetricsServer::Port() const
{
    // Gives 0 before a successful Listen, and the port actually bound when port 0 was asked for.
    const std::vector<int> ports = server_ ? server_->getListeningPorts() : std::vector<int>{};
    return ports.empty() ? 0 : ports.front();
}

#include "metrics/MetricsServer.h"

#include <CivetServer.h>

#include <mutex>
#include <string>
#include <vector>

#include "metrics/MetricsSource.h"

namespace {

constexpr const char* kTextType = "text/plain; version=0.0.4; charset=utf-8";
constexpr const char* kOpenMetricsType = "application/openmetrics-text; version=1.0.0; charset=utf-8";
constexpr const char* kPath = "/metrics";

// The server listens on the network: each connection holds a worker until
// its request is answered, so a few clients that connect and send nothing
// (or a byte a second) must neither take every worker nor keep one for long.
// Prometheus sends its request at once and waits 10 s by default: with 224
// idle connections held, a scrape still comes through in about 8 s.
const std::vector<std::string> kLimits{
    "num_threads",        "64",    // connections served at once
    "request_timeout_ms", "2000",  // from the connection to the whole request, and for the answer's sending
    "max_request_size",   "8192",  // what one request may make a worker hold
};

}  // namespace

class MetricsServer::Handler : public CivetHandler {
public:
    explicit Handler(std::shared_ptr<const MetricsSource> source) : source_(std::move(source)) {}

    bool handleGet(CivetServer*, mg_connection* connection) override { return Answer(connection, true); }
    bool handleHead(CivetServer*, mg_connection* connection) override { return Answer(connection, false); }

private:
    // The handler takes every path (civetweb hands a handler all below its
    // own, and leaves others unanswered): only the endpoint itself is served.
    bool Answer(mg_connection* connection, bool withBody)
    {
        const mg_request_info* request = mg_get_request_info(connection);
        if (!request || !request->local_uri || std::string(request->local_uri) != kPath) {
            mg_printf(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return true;
        }
        const char* accept = mg_get_header(connection, "Accept");
        const bool openMetrics = accept && std::string(accept).find("application/openmetrics-text") != std::string::npos;
        std::string body = TakeBuffer();
        source_->AppendText(body, openMetrics);
        mg_printf(connection,
                  "HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n",
                  openMetrics ? kOpenMetricsType : kTextType, body.size());
        if (withBody)
            mg_write(connection, body.data(), body.size());
        GiveBack(std::move(body));
        return true;
    }

    // Scrapes reuse their buffers: writing the text of 300 meters into freshly
    // mapped pages cost more in page faults than the writing itself. There are
    // as many as scrapes ever ran at once, not one per worker.
    std::string TakeBuffer()
    {
        const std::lock_guard lock(mutex_);
        if (spare_.empty())
            return {};
        std::string buffer = std::move(spare_.back());
        spare_.pop_back();
        buffer.clear();
        return buffer;
    }

    void GiveBack(std::string buffer)
    {
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(buffer));
    }

    std::shared_ptr<const MetricsSource> source_;
    std::mutex mutex_;
    std::vector<std::string> spare_;
};

MetricsServer::MetricsServer(std::shared_ptr<const MetricsSource> source)
    : handler_(std::make_unique<Handler>(std::move(source)))
{
}

MetricsServer::~MetricsServer()
{
    server_.reset();  // its threads end before the handler goes
}

bool MetricsServer::ServesIpv6()
{
    constexpr unsigned kIpv6Feature = 8;
    return mg_check_feature(kIpv6Feature) != 0;
}

bool MetricsServer::Listen(const std::string& address, std::string& error)
{
    // Without IPv6 civetweb fails with a bare "null context", naming no cause.
    if (address.starts_with('[') && !ServesIpv6()) {
        error = "this build's civetweb has no IPv6; listen on an IPv4 address, such as 0.0.0.0 for every one";
        return false;
    }
    try {
        std::vector<std::string> options{"listening_ports", address};
        options.insert(options.end(), kLimits.begin(), kLimits.end());
        server_ = std::make_unique<CivetServer>(options);
    } catch (const CivetException& exception) {
        error = exception.what();
        return false;
    }
    server_->addHandler("/", handler_.get());
    return true;
}

int MetricsServer::Port() const
{
    // Gives 0 before a successful Listen, and the port actually bound when port 0 was asked for.
    const std::vector<int> ports = server_ ? server_->getListeningPorts() : std::vector<int>{};
    return ports.empty() ? 0 : ports.front();
}

// The /metrics endpoint on a loopback address, with the clients a network
// brings: ones that connect and send nothing, ones that send a byte a second.
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "LoopbackHttp.h"
#include "metrics/MetricsServer.h"
#include "metrics/MetricsSource.h"

namespace {

using Clock = std::chrono::steady_clock;

class FixedText : public MetricsSource {
public:
    void AppendText(std::string& text, bool openMetrics) const override
    {
        text += openMetrics ? "vmr24_up 1\n# EOF\n" : "vmr24_up 1\n";
    }
};

class MetricsServerTest : public testing::Test {
protected:
    testing::AssertionResult Listen(const std::string& host)
    {
        std::string error;
        if (!server_.Listen(host + ":0", error))
            return testing::AssertionFailure() << host << ": " << error;
        return testing::AssertionSuccess();
    }

    std::vector<FileDescriptor> Connections(std::size_t count) const
    {
        std::vector<FileDescriptor> connections(count);
        for (FileDescriptor& connection : connections) {
            ConnectTo("127.0.0.1", server_.Port(), connection);
            EXPECT_TRUE(connection.IsOpen());
        }
        return connections;
    }

    MetricsServer server_{std::make_shared<FixedText>()};
};

// Whether the server closes the connection before the deadline: what is left
// to read ends, or the connection is reset.
bool ClosedByServer(const FileDescriptor& connection, Clock::time_point deadline)
{
    for (auto left = deadline - Clock::now(); left > Clock::duration::zero(); left = deadline - Clock::now()) {
        pollfd wait{connection.Get(), POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count())) != 1)
            return false;
        char buffer[256];
        const ssize_t n = ::recv(connection.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno == ECONNRESET))
            return true;
    }
    return false;
}

TEST_F(MetricsServerTest, AnswersTheTextFormatOrOpenMetricsAsAsked)
{
    ASSERT_TRUE(Listen("127.0.0.1"));
    EXPECT_EQ(HttpGet("127.0.0.1", server_.Port(), "/metrics"), "vmr24_up 1\n");
    EXPECT_EQ(HttpGet("127.0.0.1", server_.Port(), "/metrics", "application/openmetrics-text;version=1.0.0"),
              "vmr24_up 1\n# EOF\n");
}

// Clients that hold connections without a whole request neither keep a scrape
// waiting nor keep their connection for long.
TEST_F(MetricsServerTest, AScrapeIsAnsweredWhileIdleAndSlowClientsHoldConnections)
{
    ASSERT_TRUE(Listen("127.0.0.1"));
    const std::vector<FileDescriptor> idle = Connections(30);
    const std::vector<FileDescriptor> slow = Connections(8);
    std::atomic<bool> stop{false};
    std::thread dribble([&] {
        for (const char byte : std::string("GET /metrics HTTP/1.0\r\nHost: x\r\n")) {
            for (const FileDescriptor& connection : slow)
                ::send(connection.Get(), &byte, 1, MSG_NOSIGNAL);
            for (int tick = 0; tick < 10 && !stop; ++tick)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // every client connected and waiting

    const auto start = Clock::now();
    EXPECT_EQ(HttpGet("127.0.0.1", server_.Port(), "/metrics"), "vmr24_up 1\n");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));

    const auto deadline = start + std::chrono::seconds(20);
    for (const FileDescriptor& connection : idle)
        EXPECT_TRUE(ClosedByServer(connection, deadline)) << "an idle connection is dropped";
    for (const FileDescriptor& connection : slow)
        EXPECT_TRUE(ClosedByServer(connection, deadline)) << "a request that never ends is dropped";
    stop = true;
    dribble.join();
}

// civetweb listens on IPv6 only when built for it; without, the cause is named.
TEST_F(MetricsServerTest, ServesOnTheIpv6LoopbackWhereCivetwebCan)
{
    if (!HasIpv6Loopback())
        GTEST_SKIP() << "this machine has no IPv6 loopback";
    if (!MetricsServer::ServesIpv6()) {
        std::string error;
        EXPECT_FALSE(server_.Listen("[::1]:0", error));
        EXPECT_EQ(error, "this build's civetweb has no IPv6; listen on an IPv4 address, such as 0.0.0.0 for every one");
        return;
    }
    ASSERT_TRUE(Listen("[::1]"));
    EXPECT_EQ(HttpGet("::1", server_.Port(), "/metrics"), "vmr24_up 1\n");
}

// Only the endpoint is served, to GET and HEAD alike; a path under it is not found.
TEST_F(MetricsServerTest, ServesTheEndpointAloneToGetAndHead)
{
    ASSERT_TRUE(Listen("127.0.0.1"));
    struct Case {
        const char* method;
        const char* target;
        const char* statusLine;
        bool body;
    };
    for (const Case& c : {Case{"GET", "/metrics", "HTTP/1.1 200 OK\r\n", true},
                          Case{"HEAD", "/metrics", "HTTP/1.1 200 OK\r\n", false},
                          Case{"GET", "/metrics/x", "HTTP/1.1 404 Not Found\r\n", false},
                          Case{"GET", "/metricsx", "HTTP/1.1 404 Not Found\r\n", false},
                          Case{"GET", "/", "HTTP/1.1 404 Not Found\r\n", false}}) {
        const std::string response = HttpExchange("127.0.0.1", server_.Port(), c.method, c.target);
        EXPECT_TRUE(response.starts_with(c.statusLine)) << c.method << " " << c.target << "\n" << response;
        EXPECT_EQ(response.ends_with("vmr24_up 1\n"), c.body) << c.method << " " << c.target;
    }
}

}  // namespace

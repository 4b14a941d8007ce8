// A gateway that cannot be reached or that drops the connection fails as a serial port does.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "DocumentOnSimulator.h"
#include "operations/FailureCause.h"
#include "operations/Workers.h"
#include "resources/causes/CauseText.h"

namespace {

class Gateway : public DocumentOnSimulator {
protected:
    // Set in the constructor so that the transport is already chosen when a test body calls
    // Start().
    Gateway() { transport_ = SimulatorProcess::Transport::Tcp; }

    // Reads the trace from the working directory. Blank lines are kept as empty strings, and a
    // file that cannot be opened gives an empty list.
    static std::vector<std::string> TraceLines()
    {
        std::ifstream in("com_log.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

// A loopback port bound but not listening: connecting to it is refused.
class RefusingPort {
public:
    // The zeroed address leaves sin_port at 0, so bind lets the system pick a free port and
    // getsockname reads back which one. The socket stays open for the object's lifetime, which
    // keeps the port taken.
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    // A copy would close the same descriptor twice.
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string DeviceText() const { return "tcp:127.0.0.1:" + std::to_string(port_); }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

TEST_F(Gateway, ThatCannotBeReachedIsAPortThatWillNotOpen)
{
    Start();
    const RefusingPort refusing;
    for (const std::string& device : {refusing.DeviceText(), std::string("tcp:127.0.0.1:0")}) {
        doc_->Link().UsePort({device});
        EXPECT_EQ(doc_->Link().Connect(false), 1) << device;
        Close();
        EXPECT_EQ(TraceLines(),
                  (std::vector<std::string>{"Port Open Error!!", "( COM:1 BPS:9600 BYTE:8 PARITY:NON STOP:2 )", "",
                                            "Port Close !!"}))
            << device;
        EXPECT_EQ(ReadWorker(*doc_), 0xFFFFFFFFu) << device;
        EXPECT_FALSE(doc_->Link().IsConnected());
    }
    EXPECT_TRUE(Requests().empty());
}

// The gateway goes away while a Write waits between two settings: the Write
// ends at once on the lost port, nothing more is sent, and the meter is said
// to hold part of the settings.
TEST_F(Gateway, DroppedMidOperationEndsAsALostPortAtOnce)
{
    Start();
    int waits = 0;
    Cglt30_loaderDoc doc("VMR24", "1",
                         DocumentClock{[&](int) {
                                           if (++waits == 6)  // after the third product setting
                                               sim_->Stop();
                                       },
                                       [] { return std::time_t{}; }});
    doc.Link().UsePort(sim_->Port());
    const TransferStatus status = WriteWorker(doc);
    EXPECT_EQ(status.kind(), TransferStatus::Kind::PortLost);
    EXPECT_TRUE(status.MayBePartlyWritten());
    EXPECT_EQ(CauseText(FailureCause(status, doc), Language::English),
              "port lost (" + sim_->Path() +
                  ": closed by the other end): meter 1 may be partly written; "
                  "write it again once the port is back");
    EXPECT_FALSE(doc.Link().IsConnected());
    EXPECT_EQ(Requests().back(), WriteOf(0x0706, doc.currentRange));

    const std::vector<std::string> trace = TraceLines();
    const auto lastReply = std::find_if(trace.rbegin(), trace.rend(),
                                        [](const std::string& line) { return line.starts_with("PC<-VMR24 : <"); });
    const auto sentAfterTheDrop = std::count_if(
        trace.rbegin(), lastReply, [](const std::string& line) { return line.starts_with("PC->VMR24 : "); });
    EXPECT_LE(sentAfterTheDrop, 1) << "at most the setting that met the closed connection";
    EXPECT_EQ(trace.back(), "Port Close !!");
}

}  // namespace

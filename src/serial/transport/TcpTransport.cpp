#include "serial/transport/TcpTransport.h"

#include <sys/socket.h>

#include "serial/transport/TcpConnect.h"

namespace {

// A gateway that does not answer within this is as absent as a missing device.
constexpr std::chrono::milliseconds kConnectTimeout{3000};

}  // namespace

bool TcpTransport::Open(const std::string& deviceText)
{
    const auto address = TcpAddress::Parse(deviceText);
    if (!address) {
        SetOpenFailure({.key = Cause::Key::GatewayAddressWrong});
        return false;
    }
    Cause failure;
    Adopt(ConnectTcp(*address, kConnectTimeout, &failure));
    SetOpenFailure(failure);
    return Descriptor() >= 0;
}

// A gateway that has hung up must give a failed write, not a SIGPIPE that ends the process.
ssize_t TcpTransport::WriteSome(const std::uint8_t* bytes, std::size_t size)
{
    return ::send(Descriptor(), bytes, size, MSG_NOSIGNAL);
}

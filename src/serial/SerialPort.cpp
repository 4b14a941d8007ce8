#include "serial/SerialPort.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "serial/TcpConnect.h"

namespace {

using Clock = std::chrono::steady_clock;

// A gateway that does not answer within this is as absent as a missing device.
constexpr std::chrono::milliseconds kConnectTimeout{3000};

bool SpeedConstant(int speed, speed_t& out)
{
    switch (speed) {
    case 9600: out = B9600; return true;
    case 19200: out = B19200; return true;
    case 38400: out = B38400; return true;
    case 57600: out = B57600; return true;
    case 115200: out = B115200; return true;
    default: return false;
    }
}

// What a user denied a device can do about it: join the group that may use it.
std::string AccessHint(const std::string& devicePath)
{
    struct stat status {};
    if (::stat(devicePath.c_str(), &status) != 0 || (status.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return {};
    const group* owner = ::getgrgid(status.st_gid);
    return owner ? std::string(" — the user must be in the ") + owner->gr_name + " group" : std::string();
}

int OpenDevice(const std::string& devicePath, std::string& failure)
{
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        failure = std::strerror(error);
        if (error == EACCES)
            failure += AccessHint(devicePath);
        else if (error == EBUSY)
            failure += " — another program is using it";
        return -1;
    }
    // Keep other processes off the line while we own it.
    ::ioctl(fd, TIOCEXCL);
    return fd;
}

int ConnectGateway(const std::string& deviceText, std::string& failure)
{
    const auto address = TcpAddress::Parse(deviceText);
    if (!address) {
        failure = "not a gateway address tcp:HOST:PORT";
        return -1;
    }
    return ConnectTcp(*address, kConnectTimeout, &failure);
}

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(const std::string& devicePath)
{
    Close();
    openFailure_.clear();
    gateway_ = TcpAddress::Names(devicePath);
    fd_ = gateway_ ? ConnectGateway(devicePath, openFailure_) : OpenDevice(devicePath, openFailure_);
    return IsOpen();
}

bool SerialPort::Configure(const LineSettings& settings)
{
    if (gateway_)
        return IsOpen();
    termios tio{};
    speed_t speed{};
    if (!IsOpen())
        return false;
    if (::tcgetattr(fd_, &tio) != 0) {
        openFailure_ = std::string("not a serial device (") + std::strerror(errno) + ")";
        return false;
    }
    if (!SpeedConstant(settings.speed, speed)) {
        openFailure_ = "no such speed: " + std::to_string(settings.speed);
        return false;
    }
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
    tio.c_cflag |= CLOCAL | CREAD | (settings.dataBits == 7 ? CS7 : CS8);
    if (settings.parity != LineSettings::Parity::None)
        tio.c_cflag |= PARENB | (settings.parity == LineSettings::Parity::Odd ? PARODD : 0);
    if (settings.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    // Parity checking stays on even without parity, as the meter's own tools do.
    tio.c_iflag |= INPCK;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | PARMRK);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
        openFailure_ = std::string("the framing was refused (") + std::strerror(errno) + ")";
        return false;
    }
    // DTR and RTS off. A pseudo-terminal has no modem lines and refuses this; that is harmless.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd_, TIOCMBIC, &lines);
    return true;
}

void SerialPort::Close()
{
    if (fd_ >= 0) {
        // The exclusive claim outlives the descriptor on some devices (pseudo-terminals): give it back.
        if (!gateway_)
            ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }
}

std::size_t SerialPort::Write(const std::uint8_t* bytes, std::size_t size, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    std::size_t written = 0;
    while (IsOpen() && written < size) {
        // A gateway that has hung up must give a failed write, not a SIGPIPE that ends the process.
        const ssize_t n = gateway_ ? ::send(fd_, bytes + written, size - written, MSG_NOSIGNAL)
                                   : ::write(fd_, bytes + written, size - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, RemainingMs(deadline)) <= 0)
            break;
    }
    return written;
}

std::size_t SerialPort::ReadAvailable(std::uint8_t* buffer, std::size_t capacity, std::chrono::milliseconds wait)
{
    const auto deadline = Clock::now() + wait;
    while (IsOpen()) {
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || !(p.revents & POLLIN))
            return 0;  // time-out, or the device went away (POLLHUP/POLLERR)
        const ssize_t n = ::read(fd_, buffer, capacity);
        if (n > 0)
            return static_cast<std::size_t>(n);
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return 0;
    }
    return 0;
}

void SerialPort::DiscardUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    std::uint8_t sink[256];
    while (IsOpen()) {
        const int waitMs = std::min(static_cast<int>(quiet.count()), RemainingMs(deadline));
        if (waitMs == 0)
            return;
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, waitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || !(p.revents & POLLIN))
            return;  // quiet long enough, or the device went away
        const ssize_t n = ::read(fd_, sink, sizeof sink);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return;
    }
}

#include "serial/transport/TermiosTransport.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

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

// What a user denied a device can do about it: join the group that may use it; empty when none may.
std::string AccessGroup(const std::string& devicePath)
{
    struct stat status {};
    if (::stat(devicePath.c_str(), &status) != 0 || (status.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return {};
    const group* owner = ::getgrgid(status.st_gid);
    return owner ? owner->gr_name : "";
}

Cause OpenErrorCause(int error, const std::string& devicePath)
{
    Cause cause{.key = Cause::Key::PortOpenFailed, .system = std::strerror(error)};
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO: cause.key = Cause::Key::PortNotFound; break;
    case EACCES:
        cause.group = AccessGroup(devicePath);
        cause.key = cause.group.empty() ? Cause::Key::AccessDenied : Cause::Key::AccessOutsideGroup;
        break;
    case EBUSY: cause.key = Cause::Key::PortBusy; break;
    default: break;
    }
    return cause;
}

}  // namespace

// The exclusive claim outlives the descriptor on some devices (pseudo-terminals): give it back.
// The device is closed before the lock file goes, so whoever takes that finds the device free.
TermiosTransport::~TermiosTransport()
{
    if (Descriptor() >= 0) {
        ::ioctl(Descriptor(), TIOCNXCL);
        Adopt(-1);
    }
}

bool TermiosTransport::Open(const std::string& devicePath)
{
    // The lock file before the device: opening a device that another program
    // holds would already disturb its modem lines.
    if (!lock_.TakeLockFile(devicePath))
        return Abandon(lock_.Refusal());
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Abandon(OpenErrorCause(errno, devicePath));
    Adopt(fd);
    if (!lock_.LockDevice(fd))
        return Abandon(lock_.Refusal());
    SetOpenFailure({});
    // Keep other processes off the line while we own it.
    ::ioctl(fd, TIOCEXCL);
    return true;
}

// Closed without giving back an exclusive mode that is not ours.
bool TermiosTransport::Abandon(const Cause& failure)
{
    Adopt(-1);
    lock_.Release();
    SetOpenFailure(failure);
    return false;
}

bool TermiosTransport::Configure(const LineSettings& settings)
{
    termios tio{};
    speed_t speed{};
    if (::tcgetattr(Descriptor(), &tio) != 0) {
        SetOpenFailure({.key = Cause::Key::NotSerialDevice, .system = std::strerror(errno)});
        return false;
    }
    if (!SpeedConstant(settings.speed, speed)) {
        SetOpenFailure({.key = Cause::Key::SpeedRefused, .speed = settings.speed});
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
    if (::tcsetattr(Descriptor(), TCSANOW, &tio) != 0) {
        SetOpenFailure({.key = Cause::Key::FramingRefused, .system = std::strerror(errno)});
        return false;
    }
    // DTR and RTS off. A pseudo-terminal has no modem lines and refuses this; that is harmless.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(Descriptor(), TIOCMBIC, &lines);
    return true;
}

ssize_t TermiosTransport::WriteSome(const std::uint8_t* bytes, std::size_t size)
{
    return ::write(Descriptor(), bytes, size);
}

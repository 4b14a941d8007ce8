/*
 * Provides a serial device by opening a pseudo-terminal, watching its slave side for closes and
 * linking it at the chosen path. Construction keeps that order because the later two steps need
 * slavePath_, and the link comes last so that whoever follows it finds a terminal already set up.
 * Requests and replies then pass through the non-blocking master, while close events lift the
 * exclusive hold through the simulator's own slave descriptor. Release undoes whatever part of
 * this was done.
 */
#include "PtyEndpoint.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// Use it right after the failing call, before anything else can change errno.
std::runtime_error SystemError(const std::string& what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// The termios constants are codes and need not equal the baud rates, hence the table; a speed
// missing from it counts as 9600.
int SpeedOf(speed_t constant)
{
    switch (constant) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 9600;
    }
}

}  // namespace

PtyEndpoint::PtyEndpoint(std::string linkPath) : linkPath_(std::move(linkPath))
{
    try {
        OpenTerminal();
        WatchCloses();
        MakeLink();
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so what was opened so far is
        // closed here.
        Release();
        throw;
    }
}

PtyEndpoint::~PtyEndpoint() { Release(); }

void PtyEndpoint::Release()
{
    if (linked_) {
        // Remove the link only while it still leads to this terminal.
        std::array<char, 4096> target{};
        // readlink adds no terminating zero, so the length has to come from its result.
        const ssize_t n = ::readlink(linkPath_.c_str(), target.data(), target.size() - 1);
        if (n > 0 && slavePath_ == std::string(target.data(), static_cast<std::size_t>(n)))
            ::unlink(linkPath_.c_str());
        linked_ = false;
    }
    for (int* fd : {&closeWatch_, &slave_, &master_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void PtyEndpoint::OpenTerminal()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        throw SystemError("posix_openpt");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The slave cannot be opened before it has been unlocked.
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw SystemError("grantpt/unlockpt");
    const char* name = ::ptsname(master_);
    if (name == nullptr)
        throw SystemError("ptsname");
    slavePath_ = name;
    slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0)
        throw SystemError("open " + slavePath_);
    // Raw until the loader configures it: no echo of replies back into the master.
    termios tio{};
    if (::tcgetattr(slave_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave_, TCSANOW, &tio);
    }
}

void PtyEndpoint::WatchCloses()
{
    closeWatch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (closeWatch_ < 0 || ::inotify_add_watch(closeWatch_, slavePath_.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0)
        throw SystemError("inotify on " + slavePath_);
}

void PtyEndpoint::OnControlEvent()
{
    // The content of the events does not matter, but they must be drained: unread ones would keep
    // the descriptor readable and wake a polling caller again and again.
    std::array<char, 4096> events{};
    while (::read(closeWatch_, events.data(), events.size()) > 0) {
    }
    ::ioctl(slave_, TIOCNXCL);
}

void PtyEndpoint::MakeLink()
{
    struct stat st {};
    // lstat looks at the link itself, so a link whose target is gone is found and replaced too.
    if (::lstat(linkPath_.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            throw std::runtime_error(linkPath_ + " exists and is not a symbolic link; not replacing it");
        if (::unlink(linkPath_.c_str()) != 0)
            throw SystemError("unlink " + linkPath_);
    }
    if (::symlink(slavePath_.c_str(), linkPath_.c_str()) != 0)
        throw SystemError("symlink " + linkPath_);
    // Set only now, so that Release never removes a link this object did not make.
    linked_ = true;
}

std::size_t PtyEndpoint::Read(std::uint8_t* buffer, std::size_t capacity)
{
    // Nothing waiting and a failed read both come back as 0.
    const ssize_t n = ::read(master_, buffer, capacity);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void PtyEndpoint::Write(const std::uint8_t* bytes, std::size_t size)
{
    while (size > 0) {
        // The queue may take just part of the bytes; the rest is offered again until a write
        // fails.
        const ssize_t n = ::write(master_, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

LineSettings PtyEndpoint::LineFraming() const
{
    LineSettings line;
    termios tio{};
    // On a pseudo-terminal the master reports the settings made on the slave. If the query fails,
    // the LineSettings defaults are returned.
    if (::tcgetattr(master_, &tio) != 0)
        return line;
    line.speed = SpeedOf(::cfgetospeed(&tio));
    line.dataBits = 8;
    line.parity = LineSettings::Parity::None;
    line.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return line;
}

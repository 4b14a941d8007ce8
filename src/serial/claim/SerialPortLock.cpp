#include "serial/claim/SerialPortLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/FileDescriptor.h"

namespace {

// What a lock file says about its holder.
struct LockFileHolder {
    // Planted: not a regular file (a FIFO, a link, a folder), in a folder every user may write in.
    enum class State { Gone, Unknown, Live, Ended, Planted };
    State state = State::Gone;
    pid_t pid = 0;
    struct stat identity {};
};

bool IsWritableFolder(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
        ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The device's own name: two names of one device (a /dev/serial/by-id link
// and the device it points to) share one lock file. Empty when there is no
// such device; opening it will tell why.
std::string DeviceName(const std::string& devicePath)
{
    char resolved[PATH_MAX];
    if (!::realpath(devicePath.c_str(), resolved))
        return {};
    const std::string path = resolved;
    return path.substr(path.rfind('/') + 1);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the file at the path only while it is still the one identified, so
// that a lock file someone has just made in its place survives.
void RemoveIfSame(const std::string& path, const struct stat& identity)
{
    struct stat now {};
    if (::lstat(path.c_str(), &now) == 0 && SameFile(now, identity))
        ::unlink(path.c_str());
}

// The process number a lock file holds: ASCII, ten characters padded with
// spaces and a line end by the convention, read leniently; 0 when it holds none.
pid_t ParsePid(const char* text)
{
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    const bool whole = end != text && (*end == '\0' || *end == '\n');
    return whole && pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

LockFileHolder::State StateOf(pid_t pid)
{
    if (pid == 0)
        return LockFileHolder::State::Unknown;
    // EPERM: it lives, as another user's process.
    return ::kill(pid, 0) == 0 || errno != ESRCH ? LockFileHolder::State::Live : LockFileHolder::State::Ended;
}

LockFileHolder ReadHolder(const std::string& path)
{
    LockFileHolder holder;
    // Non-blocking: a FIFO's open would wait for a writer for ever.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) {
        holder.state = errno == ENOENT ? LockFileHolder::State::Gone
            : errno == ELOOP           ? LockFileHolder::State::Planted
                                       : LockFileHolder::State::Unknown;
        return holder;
    }
    if (::fstat(file.Get(), &holder.identity) != 0 || !S_ISREG(holder.identity.st_mode)) {
        holder.state = LockFileHolder::State::Planted;
        return holder;
    }
    char text[32] = {};
    const ssize_t count = ::read(file.Get(), text, sizeof text - 1);
    holder.pid = count > 0 ? ParsePid(text) : 0;
    holder.state = StateOf(holder.pid);
    return holder;
}

std::string ProcessName(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

Cause Describe(const LockFileHolder& holder, const std::string& path)
{
    if (holder.state == LockFileHolder::State::Planted)
        return {.key = Cause::Key::LockFileNotRegular, .path = path};
    if (holder.state != LockFileHolder::State::Live)
        return {.key = Cause::Key::HeldByProgram, .path = path};
    return {.key = Cause::Key::HeldByProcess, .process = ProcessName(holder.pid), .pid = holder.pid};
}

}  // namespace

std::string SerialPortLock::DefaultFolder()
{
    const char* chosen = std::getenv("VMR24_LOCK_DIR");
    const std::vector<std::string> candidates =
        chosen && *chosen ? std::vector<std::string>{chosen} : std::vector<std::string>{"/run/lock", "/var/lock"};
    for (const std::string& folder : candidates)
        if (IsWritableFolder(folder))
            return folder;
    return {};
}

bool SerialPortLock::TakeLockFile(const std::string& devicePath)
{
    refusal_ = {};
    const std::string device = DeviceName(devicePath);
    if (folder_.empty() || device.empty())
        return true;
    const std::string path = folder_ + "/LCK.." + device;
    // Once more after a lock file of an ended process is removed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Made, or none can be made here: the advisory lock still guards the device.
        if (CreateLockFile(path) != EEXIST)
            return true;
        const LockFileHolder holder = ReadHolder(path);
        if (holder.state != LockFileHolder::State::Ended && holder.state != LockFileHolder::State::Gone) {
            refusal_ = Describe(holder, path);
            return false;
        }
        if (holder.state == LockFileHolder::State::Ended)
            RemoveIfSame(path, holder.identity);
    }
    // An ended process's file that may not be removed (another user's in a sticky folder).
    return true;
}

// Exclusive, never through a link: of two programs starting at once only one makes it.
int SerialPortLock::CreateLockFile(const std::string& path)
{
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.IsOpen())
        return errno;
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
    struct stat made {};
    // Readable by all whatever the umask: other users' programs must see who holds the device.
    const bool written = ::fstat(file.Get(), &made) == 0 && ::fchmod(file.Get(), 0644) == 0 && file.WriteAll(text);
    if (!written || !file.Close()) {
        const int error = errno;
        RemoveIfSame(path, made);
        return error == EEXIST ? EIO : error;
    }
    lockFile_ = path;
    made_ = made;
    return 0;
}

bool SerialPortLock::LockDevice(int descriptor)
{
    refusal_ = {};
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
        return true;  // a device without advisory locks still has the lock file and its exclusive mode
    refusal_ = {.key = Cause::Key::HeldByProgram};
    return false;
}

void SerialPortLock::Release()
{
    // A file left behind (the folder gone read-only) names an ended process: the next user takes it over.
    if (!lockFile_.empty())
        RemoveIfSame(lockFile_, made_);
    lockFile_.clear();
}

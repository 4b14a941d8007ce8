/*
 * Carries out the file operations on POSIX systems as thin system calls, which leave errno as the
 * failing call set it. The open functions return bare descriptors that the caller has to close.
 * Inspect, CopyAccessRights and IsPlantedLink start from a name instead, so what they learn holds
 * only for the moment they look.
 */
#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

int OpenNew(const std::string& path)
{
    // O_EXCL makes the test for an existing name and the creation one step. The umask still takes
    // bits from 0666: with 022 the file gets 0644.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int OpenTruncated(const std::string& path)
{
    // O_NOFOLLOW covers only the last part of the path; folders that are links are still followed.
    // With O_NONBLOCK, a FIFO that has no reader fails at once.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
}

int OpenToAppend(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
}

int OpenForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

bool IsRegularFile(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

long long SizeOf(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

long WriteSome(int fd, const void* bytes, std::size_t size) { return ::write(fd, bytes, size); }

long ReadSome(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }

bool Close(int fd) { return ::close(fd) == 0; }

bool Truncate(int fd, long long size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; }

bool Sync(int fd) { return ::fsync(fd) == 0; }

// rename works only within one file system; across two it fails with EXDEV, so `from` belongs in
// the folder of `to`.
bool Replace(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

std::optional<ExistingFile> Inspect(const std::string& path)
{
    struct stat status {};
    // lstat looks at the link itself, so a symbolic link comes out as Kind::Other, whatever it
    // points to.
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    ExistingFile file;
    if (!S_ISREG(status.st_mode)) {
        file.kind = S_ISDIR(status.st_mode) ? ExistingFile::Kind::Folder : ExistingFile::Kind::Other;
        return file;
    }
    file.links = static_cast<unsigned long>(status.st_nlink);
    file.readOnly = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // Asked apart from the mode bits, since the two can differ: root may usually write a 0444
    // file, which gives readOnly true and writeRefusal 0.
    if (::access(path.c_str(), W_OK) != 0)
        file.writeRefusal = errno;
    return file;
}

void CopyAccessRights(const std::string& path, int fd)
{
    struct stat previous {};
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100640 becomes 0640. Without a file at `path`, the new one keeps the mode it was created
    // with.
    if (::stat(path.c_str(), &previous) == 0)
        ::fchmod(fd, previous.st_mode & 07777);
}

// As the kernel's protected_symlinks: a link may be followed when it is the
// user's own, when its folder is not both sticky and world-writable, or when
// the link and its folder have the same owner.
bool IsPlantedLink(const std::string& path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid == ::geteuid())
        return false;
    std::filesystem::path folderPath = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, which stat would refuse; it lies in the current
    // folder.
    if (folderPath.empty())
        folderPath = ".";
    struct stat folder {};
    if (::stat(folderPath.c_str(), &folder) != 0)
        return false;  // the link is not reachable either
    // Mode 01777, usual for /tmp, has both bits; 0755 has neither, and a link there is never
    // reported.
    const bool sharedSticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return sharedSticky && folder.st_uid != link.st_uid;
}

std::tm LocalTime(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

}  // namespace files

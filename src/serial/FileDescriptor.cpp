/*
 * Owns a POSIX descriptor, closing it on replacement or destruction, and writes whole buffers to
 * it.
 */
#include "serial/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

FileDescriptor::~FileDescriptor() { Reset(); }

void FileDescriptor::Reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

bool FileDescriptor::WriteAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool FileDescriptor::Close()
{
    const int fd = fd_;
    // Cleared before closing, so that the destructor cannot close the same number again, even if
    // close reports an error.
    fd_ = -1;
    return ::close(fd) == 0;
}

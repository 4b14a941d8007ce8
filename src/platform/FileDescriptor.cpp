/*
 * Holds one descriptor, with -1 for none, and sends its writes and closes through the files
 * functions.
 */
#include "platform/FileDescriptor.h"

#include "platform/FileSystem.h"

#include <cerrno>

FileDescriptor::~FileDescriptor() { Reset(); }

void FileDescriptor::Reset(int fd)
{
    if (fd_ >= 0)
        files::Close(fd_);
    fd_ = fd;
}

bool FileDescriptor::WriteAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const long count = files::WriteSome(fd_, bytes.data(), bytes.size());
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
    // Cleared before the close, so that the destructor does not close the same number again, even
    // after a failure.
    fd_ = -1;
    return files::Close(fd);
}

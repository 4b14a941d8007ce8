#pragma once
#include <cstddef>
#include <string_view>

// Owns one C library file descriptor and closes it on every path out. The files
// the program writes (trace, log CSV, settings file) go through it, so every
// write and close is checked the same way.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Get() const { return fd_; }
    // Closes what was open and takes fd instead.
    void Reset(int fd = -1);

    // Writes every byte, going on after interruptions and short writes;
    // false with errno set when the system refuses one (a full disk, a size limit).
    bool WriteAll(std::string_view bytes);
    // Closes now; false with errno set when the close reports an error, which
    // is where some file systems report a write that failed late.
    bool Close();

private:
    int fd_ = -1;
};

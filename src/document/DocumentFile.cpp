#include "document/DocumentFile.h"

#include "document/Archive.h"
#include "document/Cglt30_loaderDoc.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A settings file is about 1 KB; anything past this cannot be a sane one and is not read.
constexpr std::size_t kMaxFileBytes = 1 << 20;

enum class FileError { CannotOpen, CannotSave, Truncated, UndecodableName, UnencodableName };

// Every text the settings-file code shows the user.
std::string ErrorText(FileError error)
{
    switch (error) {
    case FileError::CannotOpen:
        return "ファイルを開けません。";
    case FileError::CannotSave:
        return "ファイルを保存できません。";
    case FileError::Truncated:
        return "設定ファイルが壊れているか、途中で切れています。";
    case FileError::UndecodableName:
        return "設定ファイルのデバイス名を読み取れません。";
    case FileError::UnencodableName:
        return "デバイス名を保存できません。";
    }
    return {};
}

std::string Describe(FileError error, const std::string& path, int osError = 0)
{
    std::string text = ErrorText(error) + "\n" + path;
    if (osError != 0)
        text += "\n(" + std::string(std::strerror(osError)) + ")";
    return text;
}

FileError FromArchive(ArchiveFault fault)
{
    switch (fault) {
    case ArchiveFault::UndecodableName:
        return FileError::UndecodableName;
    case ArchiveFault::UnencodableName:
        return FileError::UnencodableName;
    case ArchiveFault::Truncated:
    case ArchiveFault::None:
        break;
    }
    return FileError::Truncated;
}

// Closes the descriptor on every path out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Reads at most kMaxFileBytes; what lies beyond them is ignored like any bytes after the last value.
bool ReadFilePrefix(const std::string& path, std::vector<std::uint8_t>& data)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return false;
    data.resize(kMaxFileBytes);
    std::size_t used = 0;
    while (used < data.size()) {
        const ssize_t count = ::read(file.get(), data.data() + used, data.size() - used);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        used += static_cast<std::size_t>(count);
    }
    data.resize(used);
    return true;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t count = ::write(fd, data.data() + done, data.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// A new file beside the target, so that the final rename stays within one file system.
int CreateTemporaryBeside(const std::string& path, std::string& temporaryPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The previous file stays untouched until the new one is complete on disk.
bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& data)
{
    std::string temporaryPath;
    FileDescriptor file(CreateTemporaryBeside(path, temporaryPath));
    if (file.get() < 0)
        return false;
    struct stat previous {};
    if (::stat(path.c_str(), &previous) == 0)
        ::fchmod(file.get(), previous.st_mode & 07777);
    const bool written = WriteAll(file.get(), data) && ::fsync(file.get()) == 0 && file.Close() &&
                         ::rename(temporaryPath.c_str(), path.c_str()) == 0;
    if (!written) {
        const int error = errno;
        ::unlink(temporaryPath.c_str());
        errno = error;
    }
    return written;
}

}  // namespace

bool SaveDocumentFile(Cglt30_loaderDoc& doc, const std::string& path, std::string& error)
{
    Archive archive = Archive::ForStoring();
    doc.Serialize(archive);
    if (archive.Failed()) {
        error = Describe(FromArchive(archive.Fault()), path);
        return false;
    }
    if (!WriteFileReplacing(path, archive.Data())) {
        error = Describe(FileError::CannotSave, path, errno);
        return false;
    }
    return true;
}

bool LoadDocumentFile(Cglt30_loaderDoc& doc, const std::string& path, std::string& error)
{
    std::vector<std::uint8_t> data;
    if (!ReadFilePrefix(path, data)) {
        error = Describe(FileError::CannotOpen, path, errno);
        return false;
    }
    Archive archive = Archive::ForLoading(std::move(data));
    doc.Serialize(archive);
    if (archive.Failed()) {
        error = Describe(FromArchive(archive.Fault()), path);
        return false;
    }
    return true;
}

#include "document/DocumentFile.h"

#include "document/Archive.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/LinkFollowing.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// A settings file is about 1 KB; anything past this cannot be a sane one and is not read.
constexpr std::size_t kMaxFileBytes = 1 << 20;
// As many symbolic links as the system itself follows in one path.
constexpr int kMaxLinkHops = 40;
constexpr const char* kHardLinkedCause = "ほかの名前からもリンクされているファイルです";
constexpr const char* kFolderCause = "フォルダーです";
constexpr const char* kNotAFileCause = "デバイスや FIFO など、通常のファイルではありません";

enum class FileError { CannotOpen, CannotSave, Truncated, UndecodableName, UnencodableName };

// Every text the settings-file code shows the user.
std::string ErrorText(FileError error)
{
    switch (error) {
    case FileError::CannotOpen: return "ファイルを開けません。";
    case FileError::CannotSave: return "ファイルを保存できません。";
    case FileError::Truncated: return "設定ファイルが壊れているか、途中で切れています。";
    case FileError::UndecodableName: return "設定ファイルのデバイス名を読み取れません。";
    case FileError::UnencodableName: return "デバイス名が正しい UTF-8 ではないため、保存できません。";
    }
    return {};
}

std::string Describe(FileError error, const std::string& path, std::string_view cause = {})
{
    std::string text = ErrorText(error) + "\n" + path;
    if (!cause.empty())
        text += "\n(" + std::string(cause) + ")";
    return text;
}

FileError FromArchive(ArchiveFault fault)
{
    switch (fault) {
    case ArchiveFault::UndecodableName: return FileError::UndecodableName;
    case ArchiveFault::UnencodableName: return FileError::UnencodableName;
    case ArchiveFault::Truncated:
    case ArchiveFault::None: break;
    }
    return FileError::Truncated;
}

// Reads at most kMaxFileBytes; what lies beyond them is ignored like any bytes after the last value.
// Only a regular file can be a settings file: a FIFO or a device is refused at once, never waited on.
bool ReadFilePrefix(const std::string& path, std::vector<std::uint8_t>& data, std::string& error)
{
    FileDescriptor file(files::OpenForReading(path));
    if (!file.IsOpen()) {
        error = Describe(FileError::CannotOpen, path, std::strerror(errno));
        return false;
    }
    if (!files::IsRegularFile(file.Get())) {
        error = Describe(FileError::Truncated, path);
        return false;
    }
    data.resize(kMaxFileBytes);
    std::size_t used = 0;
    while (used < data.size()) {
        const long count = files::ReadSome(file.Get(), data.data() + used, data.size() - used);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = Describe(FileError::CannotOpen, path, std::strerror(errno));
            return false;
        }
        if (count == 0)
            break;
        used += static_cast<std::size_t>(count);
    }
    data.resize(used);
    return true;
}

// The file a chain of symbolic links leads to, so that a save replaces the
// file and keeps the link. Returns the cause when the chain cannot or must not be followed.
std::optional<std::string> FollowLinks(std::string& path)
{
    std::filesystem::path current = files::PathFromUtf8(path);
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) {
            path = files::Utf8FromPath(current);
            return std::nullopt;
        }
        if (std::optional<std::string> refused = LinkFollowingRefused(files::Utf8FromPath(current)))
            return refused;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            return error.message();
        current = current.parent_path() / target;  // an absolute target replaces the whole path
    }
    return std::strerror(ELOOP);
}

// Why an existing file must not be replaced by a new one, or nothing when it
// may. Only a regular file is replaced: the rename would put a file in the
// place of a device node or FIFO (/dev/full, a pipe a script reads). Replacing
// a read-only file would override its protection, and replacing a hard-linked
// one would part it silently from its other names.
std::optional<std::string> ReplacementRefused(const std::string& path)
{
    using Kind = files::ExistingFile::Kind;
    const std::optional<files::ExistingFile> existing = files::Inspect(path);
    if (!existing)
        return std::nullopt;  // a new file
    if (existing->kind != Kind::Regular)
        return existing->kind == Kind::Folder ? kFolderCause : kNotAFileCause;
    if (existing->links > 1)
        return kHardLinkedCause;
    if (existing->readOnly)
        return std::strerror(EACCES);
    if (existing->writeRefusal != 0)
        return std::strerror(existing->writeRefusal);
    return std::nullopt;
}

// A new file beside the target, so that the final rename stays within one file system.
int CreateTemporaryBeside(const std::string& path, std::string& temporaryPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = path + ".tmp" + std::to_string(files::ProcessId()) + "-" + std::to_string(counter++);
        const int fd = files::OpenNew(temporaryPath);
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
    if (!file.IsOpen())
        return false;
    files::CopyAccessRights(path, file.Get());
    const bool written = file.WriteAll({reinterpret_cast<const char*>(data.data()), data.size()}) &&
        files::Sync(file.Get()) && file.Close() && files::Replace(temporaryPath, path);
    if (!written) {
        const int error = errno;
        files::Remove(temporaryPath);
        errno = error;
    }
    return written;
}

// Saves through any symbolic links into the file they lead to. Returns the
// cause of a failure, or nothing.
std::optional<std::string> SaveFailureCause(const std::string& path, const std::vector<std::uint8_t>& data)
{
    std::string target = path;
    if (std::optional<std::string> unfollowed = FollowLinks(target))
        return unfollowed;
    if (std::optional<std::string> refused = ReplacementRefused(target))
        return refused;
    if (!WriteFileReplacing(target, data))
        return std::strerror(errno);
    return std::nullopt;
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
    if (const std::optional<std::string> cause = SaveFailureCause(path, archive.Data())) {
        error = Describe(FileError::CannotSave, path, *cause);
        return false;
    }
    return true;
}

std::vector<std::uint8_t> DocumentImage(Cglt30_loaderDoc& doc)
{
    Archive archive = Archive::ForStoring();
    doc.Serialize(archive);
    return archive.Failed() ? std::vector<std::uint8_t>() : archive.Data();
}

bool LoadDocumentFile(Cglt30_loaderDoc& doc, const std::string& path, std::string& error)
{
    std::vector<std::uint8_t> data;
    if (!ReadFilePrefix(path, data, error))
        return false;
    Archive archive = Archive::ForLoading(std::move(data));
    doc.Serialize(archive);
    if (archive.Failed()) {
        error = Describe(FromArchive(archive.Fault()), path);
        return false;
    }
    return true;
}

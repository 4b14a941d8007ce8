#include "platform/FileSystem.h"
#include "platform/WideText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <iterator>
#include <windows.h>

#include <aclapi.h>
#include <memory>
#include <vector>

// Files are opened through CreateFileW, which knows every flag the POSIX
// twin uses, and handed to the C library as descriptors in binary mode.
namespace files {
namespace {

// The errno value that names a Windows failure for strerror.
int ErrnoFrom(DWORD error)
{
    struct Mapping {
        DWORD error;
        int errnoValue;
    };
    static constexpr Mapping kMappings[] = {
        {ERROR_FILE_NOT_FOUND, ENOENT},
        {ERROR_PATH_NOT_FOUND, ENOENT},
        {ERROR_INVALID_NAME, ENOENT},
        {ERROR_ACCESS_DENIED, EACCES},
        {ERROR_SHARING_VIOLATION, EBUSY},
        {ERROR_LOCK_VIOLATION, EBUSY},
        {ERROR_FILE_EXISTS, EEXIST},
        {ERROR_ALREADY_EXISTS, EEXIST},
        {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC},
        {ERROR_WRITE_PROTECT, EROFS},
        {ERROR_NOT_SAME_DEVICE, EXDEV},
        {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
        {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    };
    for (const Mapping& mapping : kMappings)
        if (mapping.error == error)
            return mapping.errnoValue;
    return EIO;
}

bool FailWithLastError()
{
    errno = ErrnoFrom(GetLastError());
    return false;
}

enum class Links { Refused, Followed };

// Opens a file as a C library descriptor. Where links are refused, the name
// is opened without following a reparse point (a symbolic link or junction),
// and a name that is one fails.
int OpenDescriptor(const std::string& path, DWORD access, DWORD disposition, int crtFlags, Links links)
{
    const DWORD linkFlag = links == Links::Refused ? FILE_FLAG_OPEN_REPARSE_POINT : 0;
    HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL | linkFlag, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        FailWithLastError();
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool isLink = links == Links::Refused && GetFileType(handle) == FILE_TYPE_DISK &&
        GetFileInformationByHandle(handle, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const int fd = isLink ? -1 : _open_osfhandle(reinterpret_cast<intptr_t>(handle), crtFlags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        errno = isLink ? ELOOP : EMFILE;
    }
    return fd;
}

// The owner of a file or folder, as its security descriptor holds it.
class Owner {
public:
    explicit Owner(const std::wstring& name, DWORD flags)
    {
        HANDLE handle = CreateFileW(name.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return;
        if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &sid_, nullptr, nullptr, nullptr,
                            &descriptor_) != ERROR_SUCCESS)
            sid_ = nullptr;
        CloseHandle(handle);
    }
    ~Owner() { LocalFree(descriptor_); }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    bool Known() const { return sid_ != nullptr; }
    bool Is(PSID other) const { return sid_ && other && EqualSid(sid_, other); }
    PSID Sid() const { return sid_; }

private:
    PSID sid_ = nullptr;
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

// The user this process runs as; empty when the token cannot be read.
std::vector<BYTE> CurrentUser()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size))
        user.clear();
    CloseHandle(token);
    return user;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

int OpenNew(const std::string& path)
{
    return OpenDescriptor(path, GENERIC_WRITE, CREATE_NEW, _O_WRONLY, Links::Refused);
}

int OpenTruncated(const std::string& path)
{
    const int fd = OpenDescriptor(path, GENERIC_WRITE, OPEN_ALWAYS, _O_WRONLY, Links::Refused);
    if (fd >= 0 && GetFileType(HandleOf(fd)) == FILE_TYPE_DISK && !SetEndOfFile(HandleOf(fd))) {
        FailWithLastError();
        _close(fd);
        return -1;
    }
    return fd;
}

int OpenToAppend(const std::string& path)
{
    return OpenDescriptor(path, GENERIC_WRITE, OPEN_ALWAYS, _O_WRONLY | _O_APPEND, Links::Refused);
}

int OpenForReading(const std::string& path)
{
    return OpenDescriptor(path, GENERIC_READ, OPEN_EXISTING, _O_RDONLY, Links::Followed);
}

bool IsRegularFile(int fd)
{
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileType(HandleOf(fd)) == FILE_TYPE_DISK && GetFileInformationByHandle(HandleOf(fd), &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

long long SizeOf(int fd)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(HandleOf(fd), &size)) {
        FailWithLastError();
        return -1;
    }
    return size.QuadPart;
}

long WriteSome(int fd, const void* bytes, std::size_t size)
{
    return _write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

long ReadSome(int fd, void* buffer, std::size_t size)
{
    return _read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

bool Close(int fd) { return _close(fd) == 0; }

bool Truncate(int fd, long long size) { return _chsize_s(fd, size) == 0; }

bool Sync(int fd) { return FlushFileBuffers(HandleOf(fd)) || FailWithLastError(); }

bool Replace(const std::string& from, const std::string& to)
{
    return MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
        FailWithLastError();
}

bool Remove(const std::string& path) { return DeleteFileW(WideFromUtf8(path).c_str()) || FailWithLastError(); }

bool MakeFolder(const std::string& path)
{
    return CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr) || FailWithLastError();
}

std::optional<ExistingFile> Inspect(const std::string& path)
{
    const std::wstring name = WideFromUtf8(path);
    HANDLE handle =
        CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool onDisk = GetFileType(handle) == FILE_TYPE_DISK;  // not a device such as NUL or COM1, nor a pipe
    const bool known = onDisk && GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    ExistingFile file;
    if (!onDisk || (known && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
        file.kind = onDisk ? ExistingFile::Kind::Folder : ExistingFile::Kind::Other;
        return file;  // and no device is opened for writing to learn more
    }
    if (known) {
        file.links = information.nNumberOfLinks;
        file.readOnly = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    }
    // Whether this user may write it shows only in an attempt to open it so.
    HANDLE writable = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (writable == INVALID_HANDLE_VALUE)
        file.writeRefusal = ErrnoFrom(GetLastError());
    else
        CloseHandle(writable);
    return file;
}

// A replaced file keeps its security descriptor through the folder's
// inheritance; there are no mode bits to copy.
void CopyAccessRights(const std::string&, int) {}

// A junction needs no privilege to make, so the POSIX rule carries over: a
// reparse point is followed when it is the user's own or its folder's owner's.
bool IsPlantedLink(const std::string& path)
{
    const std::wstring name = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return false;
    const Owner link(name, FILE_FLAG_OPEN_REPARSE_POINT);
    const std::vector<BYTE> user = CurrentUser();
    if (!link.Known() || user.empty() || link.Is(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid))
        return false;
    std::filesystem::path folder = std::filesystem::path(name).parent_path();
    if (folder.empty())
        folder = L".";
    const Owner folderOwner(folder.wstring(), 0);
    return folderOwner.Known() && !folderOwner.Is(link.Sid());
}

std::tm LocalTime(std::time_t time)
{
    std::tm local{};
    localtime_s(&local, &time);
    return local;
}

unsigned long ProcessId() { return GetCurrentProcessId(); }

}  // namespace files

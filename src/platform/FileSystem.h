#pragma once
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The few file operations whose form differs between platforms, behind one
// face. Paths are UTF-8. Files are opened in binary mode: the formats define
// their own line ends. Failures return -1 or false with errno set, so callers
// report the cause with strerror as the C library's own calls would.
namespace files {

// A new file, created exclusively: an existing name, a link included, fails.
int OpenNew(const std::string& path);
// A file created or emptied for writing; never written through a link, never
// waited on when the name is a FIFO or device.
int OpenTruncated(const std::string& path);
// A file to add to at its end, created when missing; never through a link,
// never waited on when the name is a FIFO.
int OpenToAppend(const std::string& path);
// A file for reading, never waited on when the name is a FIFO or device.
int OpenForReading(const std::string& path);
bool IsRegularFile(int fd);
// The bytes the open file holds; -1 with errno set.
long long SizeOf(int fd);

// One call's worth of the C library's write and read; -1 with errno set.
long WriteSome(int fd, const void* bytes, std::size_t size);
long ReadSome(int fd, void* buffer, std::size_t size);
bool Close(int fd);
// Cuts the file back to `size` bytes.
bool Truncate(int fd, long long size);
// Until the data is on the disk: some file systems report a lost write only here.
bool Sync(int fd);

// Puts `from` in the place of `to` in one step, so that no reader ever sees a
// half-written file; `to` may exist.
bool Replace(const std::string& from, const std::string& to);
bool Remove(const std::string& path);
bool MakeFolder(const std::string& path);

// What must be known of a file before replacing it; nothing when it does not exist.
// Only a regular file is looked at further: the other fields stay as they are.
struct ExistingFile {
    enum class Kind { Regular, Folder, Other };  // Other: a device, FIFO or socket
    Kind kind = Kind::Regular;
    unsigned long links = 1;  // names of the same file
    bool readOnly = false;
    int writeRefusal = 0;  // errno-style cause why this user may not write it, 0 when it may
};
std::optional<ExistingFile> Inspect(const std::string& path);
// Gives the file open at `fd` the access rights of the file at `path`, if any.
void CopyAccessRights(const std::string& path, int fd);

// True when `path` is a link that another user could have planted to steer
// a write: the system's own rule for following links in shared folders,
// kept whatever the system's setting.
bool IsPlantedLink(const std::string& path);

std::tm LocalTime(std::time_t time);
unsigned long ProcessId();

// The system's path type from and to UTF-8 (on Windows, std::string paths
// would otherwise be read in the ANSI code page).
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace files

/*
 * Starts Linux programs from a Windows process under wine and follows them without a process
 * handle. The output goes to a temporary file whose first line is the process number and whose
 * second is the program's own first line; StartAndReadFirstLine polls it for both. Whether the
 * program still runs is read from its /proc entry. Stop uses the stored number to send the signal
 * and then deletes the file, so pid_ and outputPath_ carry the state between the two calls.
 */
#include "ChildProcess.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

#include "platform/WideText.h"

namespace {

// The longest Stop waits for the program to go after the signal; then it forgets the process
// number either way.
constexpr ULONGLONG kStopTimeoutMs = 10000;

// Wine's own exports that translate between its drive letters and Unix paths.
template <typename Function>
Function WineExport(const char* name)
{
    // Function is the pointer type the caller expects. Windows itself has no such exports, so
    // there the lookup gives null and the call throws.
    const auto address = reinterpret_cast<Function>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name)));
    if (!address)
        throw std::runtime_error(std::string("not running under wine: no ") + name);
    return address;
}

std::wstring WindowsPathOfUnixPath(const std::string& unixPath)
{
    using ToDos = WCHAR* (*)(const char*);
    WCHAR* dos = WineExport<ToDos>("wine_get_dos_file_name")(unixPath.c_str());
    if (!dos)
        throw std::runtime_error("no Windows path for " + unixPath);
    // The string was allocated on the process heap, so it is copied first and then given back with
    // HeapFree.
    std::wstring path(dos);
    ::HeapFree(::GetProcessHeap(), 0, dos);
    return path;
}

// Adds the blank that separates the word from the one before it. Quotes inside the word are not
// escaped here, so a caller that needs them must pass them as \".
std::wstring Quoted(const std::wstring& word) { return L" \"" + word + L"\""; }

// Starts a Linux program under wine; it cannot be waited on. `output` becomes its standard output.
void StartUnixProgram(const std::vector<std::string>& command, HANDLE output)
{
    // Only the program's path is translated; the other words reach the program as they are, so
    // paths among them must be Unix paths.
    std::wstring line = L"\"" + WindowsPathOfUnixPath(command[0]) + L"\"";
    for (std::size_t i = 1; i < command.size(); ++i)
        line += Quoted(WideFromUtf8(command[i]));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    // Without an output handle the program shares this process's standard output, as the kill
    // command in Stop does.
    startup.hStdOutput = output ? output : ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    // Handle inheritance must be on for the output file to reach the program. CreateProcessW may
    // write into the command line, hence the modifiable buffer.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started))
        throw std::runtime_error("cannot start " + command[0]);
    if (started.hThread)
        ::CloseHandle(started.hThread);
    if (started.hProcess)
        ::CloseHandle(started.hProcess);
}

std::string ReadWholeFile(const std::wstring& path)
{
    // The program still has the file open for writing while it is read, so the sharing flags must
    // allow that. A file that cannot be opened gives an empty text, the same as an empty file.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string text;
    char chunk[512];
    DWORD n = 0;
    while (::ReadFile(file, chunk, sizeof chunk, &n, nullptr) && n > 0)
        text.append(chunk, n);
    ::CloseHandle(file);
    return text;
}

// Whether the Linux process still runs: its /proc entry is there and it is not a zombie.
bool UnixProcessRuns(int pid)
{
    const std::string stat = ReadWholeFile(WindowsPathOfUnixPath("/proc/" + std::to_string(pid) + "/stat"));
    // The name stands in parentheses and may hold a ')' itself, so the last one counts. The state
    // letter is two places on: in "412 (sh) S 1" the ')' is at 7 and the S at 9. No text means the
    // process is gone.
    const std::size_t nameEnd = stat.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] != 'Z' &&
           stat[nameEnd + 2] != 'X';
}

// The process number keeps parallel test programs apart and the counter the calls within one:
// process 412 first gets vmr24-child-412-0.out.
std::wstring FreshOutputPath()
{
    static std::atomic<int> counter{0};
    wchar_t folder[MAX_PATH + 1];
    ::GetTempPathW(MAX_PATH + 1, folder);
    return std::wstring(folder) + L"vmr24-child-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(counter++) + L".out";
}

}  // namespace

// A shell in front of the program says its process number first, then execs it.
std::string ChildProcess::StartAndReadFirstLine(const std::vector<std::string>& command, int timeoutMs)
{
    const std::wstring outputPath = FreshOutputPath();
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const HANDLE output = ::CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inheritable, CREATE_NEW, 0, nullptr);
    if (output == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot make an output file for " + command[0]);
    // Stored before the start, so that Stop deletes the file even when the start fails.
    outputPath_ = Utf8FromWide(outputPath);
    // After the command line is split, the shell sees exec "$0" "$@", where $0 is the program and
    // $@ its arguments. exec keeps the process number, so the one printed by echo $$ is the
    // program's.
    std::vector<std::string> shell{"/bin/sh", "-c", "echo $$; exec \\\"$0\\\" \\\"$@\\\""};
    shell.insert(shell.end(), command.begin(), command.end());
    try {
        StartUnixProgram(shell, output);
    } catch (...) {
        ::CloseHandle(output);
        throw;
    }
    ::CloseHandle(output);

    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        const std::string text = ReadWholeFile(outputPath);
        const std::size_t pidEnd = text.find('\n');
        // Taken only once its line is complete; a half-written "41" of "412" would name another
        // process.
        if (pid_ < 0 && pidEnd != std::string::npos)
            pid_ = std::stoi(text.substr(0, pidEnd));
        // In "412\nready\n" the line ends are at 3 and 9, so the result is the 5 characters from
        // index 4.
        const std::size_t lineEnd = pidEnd == std::string::npos ? pidEnd : text.find('\n', pidEnd + 1);
        if (lineEnd != std::string::npos)
            return text.substr(pidEnd + 1, lineEnd - pidEnd - 1);
        if (pid_ >= 0 && !UnixProcessRuns(pid_))
            throw std::runtime_error(command[0] + ": ended before it wrote a line");
        if (::GetTickCount64() > deadline)
            throw std::runtime_error(command[0] + ": no output within the time allowed");
        ::Sleep(5);
    }
}

void ChildProcess::Stop()
{
    if (pid_ > 0) {
        StartUnixProgram({"/bin/kill", "-TERM", std::to_string(pid_)}, nullptr);
        const ULONGLONG deadline = ::GetTickCount64() + kStopTimeoutMs;
        while (UnixProcessRuns(pid_) && ::GetTickCount64() < deadline)
            ::Sleep(5);
        // With the number and the path cleared, a second Stop, such as the destructor's after an
        // explicit call, does nothing.
        pid_ = -1;
    }
    if (!outputPath_.empty()) {
        ::DeleteFileW(WideFromUtf8(outputPath_).c_str());
        outputPath_.clear();
    }
}

std::string BuildMachinePath(const std::string& path)
{
    using ToUnix = char* (*)(const WCHAR*);
    char* unixPath = WineExport<ToUnix>("wine_get_unix_file_name")(WideFromUtf8(path).c_str());
    if (!unixPath)
        throw std::runtime_error("no Unix path for " + path);
    std::string result(unixPath);
    ::HeapFree(::GetProcessHeap(), 0, unixPath);
    return result;
}

// vmr24ctl: the loader's transfers from the command line, for unattended jobs
// and for looking at a line by hand.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli/CheckedStdout.h"
#include "cli/Commands.h"
#include "cli/TrafficReport.h"
#include "cli/Version.h"
#include "cli/help/CommandHelp.h"
#include "serial/exchange/SerialLine.h"

#ifdef _WIN32
#include <windows.h>

#include "document/ShiftJis.h"
#endif

namespace {

// The arguments are UTF-8 text on every platform.
int RunCommand(const std::vector<std::string>& arguments)
{
    using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);
    struct Entry {
        Command run;
        bool talks;  // to meters: takes --traffic and --stats
    };
    static const std::map<std::string, Entry> commands{
        {"get", {cli::Get, true}},         {"set", {cli::Set, true}},   {"read", {cli::Read, true}},
        {"write", {cli::Write, true}},     {"logs", {cli::Logs, true}}, {"show", {cli::Show, false}},
        {"monitor", {cli::Monitor, true}}, {"scan", {cli::Scan, true}}, {"diff", {cli::Diff, true}},
        {"edit", {cli::Edit, false}},      {"import", {cli::Import, false}},
    };
    if (arguments.empty())
        return cli::UsageError("", "no COMMAND given", std::cerr);
    const std::string& name = arguments.front();
    if (name == "--help" || name == "-h") {
        cli::Usage(std::cout);
        return cli::kSuccess;
    }
    if (name == "--version") {
        std::cout << "vmr24ctl " << cli::Version() << "\n";
        return cli::kSuccess;
    }
    const auto command = commands.find(name);
    if (command == commands.end())
        return cli::UsageError("", "unknown command " + name, std::cerr);
    std::vector<std::string> words(arguments.begin() + 1, arguments.end());
    if (std::ranges::find(words, "--help") != words.end() || std::ranges::find(words, "-h") != words.end()) {
        cli::CommandUsage(name, std::cout);
        return cli::kSuccess;
    }
    if (!command->second.talks)
        return command->second.run(words, std::cout, std::cerr);
    cli::TrafficReport report(words, SerialLine::Shared().Traffic(), std::cerr);
    const int status = command->second.run(words, std::cout, std::cerr);
    if (status != cli::kUsage)  // a command refused for its arguments talked to no meter
        report.Finish();
    return status;
}

// Every command's output is checked here, once it has ended. A reader that has
// read enough (| head) is no failure, and a command that failed has said why.
int Run(const std::vector<std::string>& arguments)
{
    cli::CheckedStdout out;
    const int status = RunCommand(arguments);
    const int failure = out.Finish();
    if (failure == 0 || failure == EPIPE || status != cli::kSuccess)
        return status;
    std::cerr << "vmr24ctl: stdout: " << std::strerror(failure) << "\n";
    return cli::kFailure;
}

}  // namespace

#ifdef _WIN32
// The wide entry point: the narrow argv of Windows holds the ANSI code page,
// which cannot carry every file name.
int wmain(int argc, wchar_t** argv)
{
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::optional<std::string> argument = Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i]));
        if (!argument)
            return cli::UsageError("", "an argument is no valid text", std::cerr);
        arguments.push_back(*argument);
    }
    return Run(arguments);
}
#else
int main(int argc, char** argv)
{
    // Under a file-size limit a write then fails with its own error, which the
    // file code reports and tidies up after, instead of the process being killed
    // with a truncated file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    return Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif

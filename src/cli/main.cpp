// vmr24ctl: the loader's transfers from the command line, for unattended jobs
// and for looking at a line by hand.
#include <algorithm>
#include <csignal>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/help/CommandHelp.h"

int main(int argc, char** argv)
{
    // Under a file-size limit a write then fails with its own error, which the
    // file code reports and tidies up after, instead of the process being killed
    // with a truncated file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);
    static const std::map<std::string, Command> commands{
        {"get", cli::Get},   {"set", cli::Set},         {"read", cli::Read}, {"write", cli::Write}, {"logs", cli::Logs},
        {"show", cli::Show}, {"monitor", cli::Monitor}, {"scan", cli::Scan}, {"diff", cli::Diff},
    };
    if (argc < 2)
        return cli::UsageError("", "no COMMAND given", std::cerr);
    const std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        cli::Usage(std::cout);
        return cli::kSuccess;
    }
    const auto command = commands.find(name);
    if (command == commands.end())
        return cli::UsageError("", "unknown command " + name, std::cerr);
    const std::vector<std::string> words(argv + 2, argv + argc);
    if (std::ranges::find(words, "--help") != words.end() || std::ranges::find(words, "-h") != words.end()) {
        cli::CommandUsage(name, std::cout);
        return cli::kSuccess;
    }
    return command->second(words, std::cout, std::cerr);
}

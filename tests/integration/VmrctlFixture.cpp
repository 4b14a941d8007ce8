/*
 * Puts together the vmr24ctl command for the tests, as one shell string or as an argument list for
 * a background run, and checks what comes back. A launcher, when set, goes before the program, and
 * only then is the output converted for comparison.
 */
#include "VmrctlFixture.h"

#include <algorithm>
#include <regex>
#include <set>
#include <thread>

#include "ReadWholeFile.h"
#include "SpawnWithOutput.h"

std::string CtlCommand()
{
    return kLauncher ? std::string(kLauncher) + " " + VMR24CTL_EXECUTABLE : VMR24CTL_EXECUTABLE;
}

std::string Console(const fs::path& path)
{
    std::string text = ReadWholeFile(path);
    if (kLauncher) {
        text = std::regex_replace(text, std::regex("\r\n"), "\n");
        // Escapes lose their backslashes too, so a test of escaped text must read the file itself.
        std::ranges::replace(text, '\\', '/');
    }
    return text;
}

void ExpectUsageError(const CtlResult& run, const std::string& words)
{
    static const std::set<std::string> commands{"get",     "set",  "read", "write", "logs",  "show",
                                                "monitor", "scan", "diff", "edit",  "import"};
    // Without a blank, substr keeps everything: "frobnicate" is no command and expects the general
    // help line, "get 1" expects that of get.
    const std::string first = words.substr(0, words.find(' '));
    const std::string help = commands.count(first) ? "see vmr24ctl " + first + " --help\n" : "see vmr24ctl --help\n";
    EXPECT_EQ(run.exitCode, 2) << words;
    EXPECT_EQ(run.err.rfind("vmr24ctl: ", 0), 0u) << words << "\n" << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << words << "\n" << run.err;
    EXPECT_TRUE(run.err.ends_with(help)) << words << "\n" << run.err;
}

// Raw register values: monitor shows 1234 as 12.34, 0x80000000 as LLLL and 0x7FFFFFFF as HHHH. The
// 2@ entry changes meter 2 alone, whose energy reads 2000.0 beside meter 1's 1234.5.
const std::vector<std::string> kSteadyMeters{
    "--address", "1",
    "--address", "2",
    "--set",     "0x0100=1234",
    "--set",     "0x0101=-120",
    "--set",     "0x0102=10500",
    "--set",     "0x0103=10400",
    "--set",     "0x0104=0x80000000",
    "--set",     "0x0105=2001",
    "--set",     "0x0106=2003",
    "--set",     "0x0107=0x7FFFFFFF",
    "--set",     "0x0108=98",
    "--set",     "0x0109=500",
    "--set",     "0x010A=12345",
    "--set",     "0x010B=1",
    "--set",     "2@0x010A=20000",
};

pid_t SpawnCtl(const std::vector<std::string>& words, const std::string& prefix)
{
    std::vector<std::string> arguments{VMR24CTL_EXECUTABLE};
    if (kLauncher)
        arguments.insert(arguments.begin(), kLauncher);
    arguments.insert(arguments.end(), words.begin(), words.end());
    return SpawnWithOutput(arguments, prefix + "out.txt", prefix + "err.txt");
}


/*
 * Writes site files to the temporary folder and reads them through MonitorArguments::From with
 * --site. Keys before the first [line] apply to every line, and each [line] section adds one line
 * with its own port and meters and may override them. The result has the same form as the one from
 * --line options. For bad files the whole message is compared, including the path and the number
 * of the line at fault.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cli/MonitorArguments.h"

namespace {

namespace fs = std::filesystem;

// A site file written for one case, removed after it.
class SiteFileCase {
public:
    explicit SiteFileCase(const std::string& text) : path_(fs::temp_directory_path() / ("site-" + Unique() + ".conf"))
    {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the constructor returns.
        std::ofstream(path_) << text;
    }
    ~SiteFileCase() { fs::remove(path_); }
    std::string Path() const { return path_.string(); }

private:
    // The process id separates programs running at once, the counter the files within one of them;
    // a test may have several in turn.
    static std::string Unique() { return std::to_string(::getpid()) + "-" + std::to_string(counter_++); }
    static inline int counter_ = 0;
    fs::path path_;
};

TEST(SiteFile, GivesEachLineItsMetersFramingAndInterval)
{
    // Both "#" and ";" start a comment, and blanks around keys and values are dropped. The first
    // section takes 60000 and even parity from the top, while the second sets 5000 and none for
    // itself.
    const SiteFileCase file("# the site\n"
                            "interval = 60000\n"
                            "parity = even\n"
                            "\n"
                            "[line]\n"
                            "port = /dev/ttyUSB0\n"
                            "address = 1-2\n"
                            "name = feeder,pump\n"
                            "; a gateway\n"
                            "[line]\n"
                            "  port =  tcp:gw1.example:502  \n"
                            "address=7\n"
                            "parity = none\n"
                            "interval = 5000\n");
    std::string error;
    const auto site = MonitorArguments::From({"--site", file.Path(), "--count", "2"}, error);
    ASSERT_TRUE(site) << error;
    ASSERT_EQ(site->lines.size(), 2u);
    EXPECT_TRUE(site->site);
    EXPECT_EQ(site->cycles, 2);
    const MonitorLine& first = site->lines[0];
    EXPECT_EQ(first.port.device, "/dev/ttyUSB0");
    EXPECT_EQ(first.addresses, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(first.names, (std::vector<std::string>{"feeder", "pump"}));
    EXPECT_EQ(first.port.settings.parity, LineSettings::Parity::Even);
    EXPECT_EQ(first.interval, 60000);
    const MonitorLine& second = site->lines[1];
    EXPECT_EQ(second.port.device, "tcp:gw1.example:502");
    EXPECT_EQ(second.addresses, (std::vector<std::int32_t>{7}));
    EXPECT_EQ(second.port.settings.parity, LineSettings::Parity::None);
    EXPECT_EQ(second.interval, 5000);
}

// Windows editors (Notepad among them) start a UTF-8 file with a byte order mark.
TEST(SiteFile, TakesAFileThatStartsWithAByteOrderMark)
{
    // The first key follows the mark directly, so a mark left in place would become part of that
    // key's name. The lines end in CR LF, and the device must come out without the CR.
    const SiteFileCase file("\xEF\xBB\xBFinterval = 60000\r\n[line]\r\nport = /dev/x\r\naddress = 1\r\n");
    std::string error;
    const auto site = MonitorArguments::From({"--site", file.Path()}, error);
    ASSERT_TRUE(site) << error;
    EXPECT_EQ(site->lines.at(0).interval, 60000);
    EXPECT_EQ(site->lines.at(0).port.device, "/dev/x");
}

// Every refusal names the file's line that holds the fault, and the key.
TEST(SiteFile, NamesTheLineAndKeyOfAFault)
{
    const std::string line = "[line]\nport = /dev/x\naddress = 1\n";
    const struct {
        std::string text;
        // Starts with the line number if the fault has one; an empty file has none, hence the
        // leading blank in the first case.
        std::string message;  // after "PATH:"
    } cases[] = {
        {"", " no [line] section"},
        {"[lines]\n", "1: unknown section [lines]; a site file has [line] sections"},
        {line + "colour = red\n", "4: unknown key \"colour\""},
        {"port = /dev/x\n" + line, "1: unknown key \"port\" before the first [line]"},
        {line + "speed\n", "4: expected KEY = VALUE or [line]"},
        {line + "speed =\n", "4: \"speed\" has no value"},
        {line + "address = 2\n", "4: \"address\" is given twice (first on line 3)"},
        {line + "speed = 1200\n", "4: bad value for speed"},
        {"parity = mark\n" + line, "1: bad value for parity"},
        {line + "interval = soon\n", "4: interval must be a whole number of milliseconds"},
        {"[line]\nport = /dev/x\naddress = 1,300\n", "3: address: \"300\" is not an address 1..255 or a range LOW-HIGH of them"},
        {"[line]\nport = /dev/x\n", "1: a [line] needs port and address"},
        {line + "name = a,b\n", "4: name needs one name for each meter"},
        {line + line, "4: the line /dev/x is given twice"},
    };
    for (const auto& c : cases) {
        const SiteFileCase file(c.text);
        std::string error;
        EXPECT_FALSE(MonitorArguments::From({"--site", file.Path()}, error)) << c.text;
        EXPECT_EQ(error, file.Path() + ":" + c.message) << c.text;
    }
}

TEST(SiteFile, TakesNoLineOptionsBesideIt)
{
    // This file is good by itself, so the refusals below are due to the option beside it.
    const SiteFileCase file("[line]\nport = /dev/x\naddress = 1\n");
    for (const std::string option : {"--port", "--address", "--speed", "--name", "--interval"}) {
        std::string error;
        EXPECT_FALSE(MonitorArguments::From({"--site", file.Path(), option, "1"}, error)) << option;
        EXPECT_EQ(error, option + " belongs in the site file");
    }
    std::string error;
    EXPECT_FALSE(MonitorArguments::From({"--site", "/nonexistent/site.conf"}, error));
    // The reason after the path is the system's own text for a file that does not exist.
    EXPECT_EQ(error, "/nonexistent/site.conf: No such file or directory");
}

}  // namespace

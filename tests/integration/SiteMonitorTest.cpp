// vmr24ctl monitor on several lines at once: a pseudo-terminal and a gateway,
// and Prometheus scraping it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>
#include <tuple>

#include "LoopbackHttp.h"
#include "PrivateWorkingDirectory.h"
#include "ReadWholeFile.h"
#include "SimulatorProcess.h"
#include "SpawnWithOutput.h"

// Runs vmr24ctl monitor as a child process against simulators on a pseudo-terminal and on TCP, and
// judges it from outside by exit status, output files and metrics endpoint. SteadyMeters fixes the
// meters' values; Row and Series build from the same numbers the CSV row and the Prometheus key to
// expect. Counted runs go through Ctl, which waits for their end. Runs without a count go through
// Spawn: the test follows their output with the Await helpers, then kills and reaps them.
// PrometheusServer adds a real Prometheus, and its tests are skipped where that is not installed.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Live values held still; each meter's energy its own.
std::vector<std::string> SteadyMeters(const std::vector<int>& addresses)
{
    std::vector<std::string> arguments{"--set", "0x0100=1234",  "--set", "0x0101=-120", "--set", "0x0102=10500",
                                       "--set", "0x0103=10400", "--set", "0x0104=10300", "--set", "0x0105=2001",
                                       "--set", "0x0106=2003",  "--set", "0x0107=2002", "--set", "0x0108=98",
                                       "--set", "0x0109=500",   "--set", "0x010B=1"};
    for (const int address : addresses) {
        // "@" ties the energy to one meter. 0x010B above is 1, one decimal, so address 3 stores
        // 30000 and shows 3000.0 kWh. Row and the Prometheus expectations depend on this rule.
        arguments.insert(arguments.end(), {"--address", std::to_string(address), "--set",
                                           std::to_string(address) + "@0x010A=" + std::to_string(address * 10000)});
    }
    return arguments;
}

// The row of a meter of SteadyMeters, after the time.
std::string Row(const std::string& line, int address)
{
    // Follows the energy rule of SteadyMeters with the decimal applied: meter 2 has 2000.0. The
    // other columns are the preset registers scaled, such as 1234 as 12.34, and the last is energy
    // times 0.378, 756.000 for meter 2.
    const double energy = address * 1000.0;
    char text[160];
    std::snprintf(text, sizeof text, "%s,%d,%.1f,kWh,12.34,-1.20,10.500,10.400,10.300,200.1,200.3,200.2,0.98,50.0,%.3f",
                  line.c_str(), address, energy, energy * 0.378);
    return text;
}

// getline drops the line ends, and a final newline adds no empty entry, so the size is the number
// of rows. Empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A port nobody listens on now.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, which lets the kernel choose a free one; getsockname then tells which. The
    // socket never listens and is closed, so a connection to that port is refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Prometheus's own server on the side, scraping the monitor every second.
class PrometheusServer {
public:
    PrometheusServer(const fs::path& folder, int target) : port_(FreePort())
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before Prometheus is started below.
        std::ofstream(folder / "prometheus.yml") << "global:\n  scrape_interval: 1s\n"
                                                    "scrape_configs:\n  - job_name: vmr24\n    static_configs:\n"
                                                    "      - targets: ['127.0.0.1:"
                                                 << target << "']\n";
        const std::vector<std::string> words{kProgram,
                                             "--config.file=" + (folder / "prometheus.yml").string(),
                                             "--storage.tsdb.path=" + (folder / "data").string(),
                                             "--web.listen-address=127.0.0.1:" + std::to_string(port_)};
        pid_ = Spawn(words, folder / "prometheus.log");
    }
    ~PrometheusServer()
    {
        // Spawn leaves -1 on failure, and kill with -1 would signal every process the user may
        // signal. The waitpid after it reaps the child, so that no zombie stays behind.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would end the same process a second time.
    PrometheusServer(const PrometheusServer&) = delete;
    PrometheusServer& operator=(const PrometheusServer&) = delete;

    static constexpr const char* kProgram = "/usr/bin/prometheus";

    // Waits (at most 30 s) until it answers; false when it never does.
    bool AwaitReady() const
    {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        // waitpid with WNOHANG gives 0 while the child runs, so a Prometheus that ended early ends
        // the wait at once. pid_ is tested first because waitpid with -1 would ask about any
        // child, the monitor among them.
        while (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0 && Clock::now() < deadline) {
            if (HttpGet("127.0.0.1", port_, "/-/ready").find("Ready") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    // The result of an instant query, each series as "labels" -> value.
    std::map<std::string, double> Query(const std::string& query) const
    {
        // Percent-encodes everything but letters, digits and '_', so '{' becomes %7B. The buffer
        // holds exactly '%', two hex digits and the end sign, and the cast keeps isalnum within
        // its allowed range.
        std::string encoded;
        for (const char c : query) {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
            encoded += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? std::string(1, c) : escape;
        }
        const std::string body = HttpGet("127.0.0.1", port_, "/api/v1/query?query=" + encoded);
        std::map<std::string, double> series;
        // Takes the label text and the value out of each series of the JSON reply. The label text
        // ends at the first '}', so a label value must not contain one.
        static const std::regex kSeries(R"re(\{"metric":\{([^}]*)\},"value":\[[0-9.]+,"([^"]+)"\]\})re");
        // Removes the two labels Prometheus adds to each scraped series. The comma after them goes
        // too, which leaves a well-formed key because a later label (line or version) follows job
        // in the series asked for here.
        static const std::regex kNoise(R"re("(instance|job)":"[^"]*",?)re");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), kSeries); it != std::sregex_iterator(); ++it)
            series[std::regex_replace((*it)[1].str(), kNoise, "")] = std::stod((*it)[2].str());
        return series;
    }

private:
    static pid_t Spawn(const std::vector<std::string>& words, const fs::path& log)
    {
        // posix_spawn wants pointers to writable characters, hence the copy. The vector must not
        // change once argv points into it.
        std::vector<std::string> arguments = words;
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        // The argument list has to end with a null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Has to come after the open: stderr becomes a copy of stdout as it is then, already the
        // log. In the other order it would go to the test's own output.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns its error number, 0 for success; the class uses -1 for no process.
        return spawned == 0 ? pid : -1;
    }

    int port_;
    pid_t pid_ = -1;
};


// Fixture for the tests of the program. Ctl and Spawn are the two ways to run it, and both leave
// its output in out.txt and err.txt in the working directory, where the other helpers look.
class SiteMonitor : public testing::Test {
protected:
    struct Result {
        // Stays negative for a run that did not end by itself, which no real exit status can
        // equal.
        int exitCode = -1;
        std::string out;
        std::string err;
    };

    Result Ctl(const std::string& arguments)
    {
        // Bounded, so that a run that never ends fails its test (exit status 124).
        const std::string command =
            "timeout 60 " + std::string(VMR24CTL_EXECUTABLE) + " " + arguments + " >out.txt 2>err.txt";
        // The line goes through the shell, so arguments are split at spaces and a path in them
        // must not hold any.
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile("out.txt"), ReadWholeFile("err.txt")};
    }

    // Returns while the program is still running. The caller has to end it and call WaitForExit,
    // or it would outlive the test.
    pid_t Spawn(const std::vector<std::string>& words)
    {
        std::vector<std::string> arguments{VMR24CTL_EXECUTABLE};
        arguments.insert(arguments.end(), words.begin(), words.end());
        return SpawnWithOutput(arguments);
    }

    // Blocks until the child ends and reaps it, so it may be called once for each process. A child
    // killed by a signal gives -1; an expected 0 after SIGTERM therefore shows that the monitor
    // handled the signal and left in order.
    static int WaitForExit(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Waits (at most 30 s) until the file holds the text.
    static bool AwaitText(const fs::path& path, const std::string& text) { return AwaitTimes(path, text, 1); }

    // Waits (at most 30 s) until the file holds the text so many times.
    static bool AwaitTimes(const fs::path& path, const std::string& text, std::size_t times)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Occurrences(ReadWholeFile(path), text) < times && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Looks once more after the loop, so that text which arrived in the last pause still
        // counts.
        return Occurrences(ReadWholeFile(path), text) >= times;
    }

    // Counts without overlap, since the search goes on behind each hit: "aa" is found twice in
    // "aaaa". part must not be empty, or the search would never advance.
    static std::size_t Occurrences(const std::string& text, const std::string& part)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    // The port told on stderr by --metrics 127.0.0.1:0, once it is told.
    static std::optional<int> MetricsPort()
    {
        const std::string announced = "vmr24ctl: metrics on http://127.0.0.1:";
        if (!AwaitText("err.txt", announced))
            return std::nullopt;
        const std::string err = ReadWholeFile("err.txt");
        // stoi stops at the first character that is not a digit, so whatever follows the port does
        // no harm.
        return std::stoi(err.substr(err.find(announced) + announced.size()));
    }

    // Lets the tests use plain names such as out.txt and site.conf without meeting the files of
    // another test.
    PrivateWorkingDirectory folder_;
};

// Every line's meters, each row naming its line; given as --line or as a site file.
TEST_F(SiteMonitor, PollsEveryLineAndNamesItInTheRows)
{
    SimulatorProcess terminal(SteadyMeters({1, 2}));
    SimulatorProcess gateway(SteadyMeters({3, 4}), SimulatorProcess::Transport::Tcp);
    // Describes the same two lines as the --line form below, so that both forms can be held
    // against one list of expected rows.
    std::ofstream("site.conf") << "# two lines\ninterval = 500\n[line]\nport = " << terminal.Path()
                               << "\naddress = 1,2\n[line]\nport = " << gateway.Path() << "\naddress = 3-4\n";
    const std::string lines[] = {
        "--line " + terminal.Path() + ":1,2 --line " + gateway.Path() + ":3-4",
        "--site site.conf",
    };
    std::vector<std::string> expected;
    // --count 2 asks each meter twice: two rounds of four meters make eight rows.
    for (int round = 0; round < 2; ++round) {
        for (const int address : {1, 2})
            expected.push_back(Row(terminal.Path(), address));
        for (const int address : {3, 4})
            expected.push_back(Row(gateway.Path(), address));
    }
    // The order of rows between the lines is not fixed, so both sides are sorted before they are
    // compared.
    std::ranges::sort(expected);
    for (const std::string& form : lines) {
        const Result run = Ctl("monitor " + form + " --count 2");
        EXPECT_EQ(run.exitCode, 0) << form << "\n" << run.err;
        EXPECT_EQ(run.err, "") << form;
        std::vector<std::string> rows = Lines(run.out);
        ASSERT_FALSE(rows.empty()) << form;
        EXPECT_EQ(rows.front(), "time,line,address,energy,unit,active_power_kw,reactive_power_kvar,current_r_a,"
                                "current_s_a,current_t_a,voltage_r_v,voltage_s_v,voltage_t_v,power_factor,"
                                "frequency_hz,co2_kg");
        // The header is checked above and must go before the sort, or it would be compared as a
        // row.
        rows.erase(rows.begin());
        for (std::string& row : rows)
            row = row.substr(row.find(',') + 1);  // without the time
        std::ranges::sort(rows);
        EXPECT_EQ(rows, expected) << form;
    }
}

// --traffic and --stats watch every line of a site, each under its name: the
// frames a line's statistics count are the frames shown for it.
TEST_F(SiteMonitor, TrafficAndStatisticsNameEachLine)
{
    SimulatorProcess terminal(SteadyMeters({1, 2}));
    SimulatorProcess gateway(SteadyMeters({3}), SimulatorProcess::Transport::Tcp);
    const Result run = Ctl("monitor --line " + terminal.Path() + ":1,2 --line " + gateway.Path() +
                           ":3 --count 1 --traffic --stats");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The zeros are part of the pattern: with meters that all answer, a single time-out, retry or
    // late reply fails the test.
    const std::regex statistics(R"((\d+) requests, (\d+) replies, 0 time-outs, 0 damaged, 0 exceptions, 0 retries, )"
                                R"(0 late replies drained)");
    for (const std::string& name : {terminal.Path(), gateway.Path()}) {
        std::size_t sent = 0, received = 0;
        for (const std::string& line : Lines(run.err)) {
            // A traffic line starts with the line's name and two spaces, and the arrow gives the
            // direction. Each comparison adds 0 or 1.
            sent += line.rfind(name + "  ", 0) == 0 && line.find(" -> ") != std::string::npos;
            received += line.rfind(name + "  ", 0) == 0 && line.find(" <- ") != std::string::npos;
        }
        const std::string summary = name + " line: ";
        const std::size_t at = run.err.find(summary);
        ASSERT_NE(at, std::string::npos) << run.err;
        std::smatch counted;
        // The search starts behind this line's own summary heading, so that the first match holds
        // its numbers and not those of a summary printed earlier.
        const std::string rest = run.err.substr(at + summary.size());
        ASSERT_TRUE(std::regex_search(rest, counted, statistics)) << run.err;
        EXPECT_EQ(std::stoul(counted[1]), sent) << name;
        EXPECT_EQ(std::stoul(counted[2]), received) << name;
        EXPECT_GT(received, 0u) << name;
    }
    EXPECT_EQ(run.err.find("\n0 requests"), std::string::npos) << "the unused shared line is left out\n" << run.err;
}

// A gateway that went away is connected to again once it is back, and the run says so.
// A site's line that cannot be opened is tried again for ever: one that never
// can is refused before any line is polled.
TEST_F(SiteMonitor, RefusesAtTheStartWhatCanNeverBeALine)
{
    const SimulatorProcess terminal(SteadyMeters({1, 2}));
    const std::string link = terminal.Path();
    // The simulator's path is a symbolic link. Its target is a second name for the same device,
    // which lets the cases below name one device twice.
    const std::string device = fs::read_symlink(link).string();
    std::ofstream("plain-file") << "";
    std::ofstream("twice.ini") << "[line]\nport = " << device << "\naddress = 1\n[line]\nport = " << link
                               << "\naddress = 2\n";
    std::ofstream("null.ini") << "# not a terminal\n[line]\nport = /dev/null\naddress = 1\n";
    const struct {
        std::string arguments;
        std::string cause;
    } cases[] = {
        {"--line /dev/null:1", "--line /dev/null:1: /dev/null: not a serial device (a mem device)"},
        {"--line plain-file:1", "--line plain-file:1: plain-file: not a serial device (not a character device)"},
        {"--line tcp:127.0.0.1:1", "--line tcp:127.0.0.1:1: tcp:127.0.0.1: not a gateway address"},
        {"--line " + device + ":1 --line " + link + ":2", "the lines " + device + " and " + link + " are one device"},
        {"--site twice.ini", "twice.ini:4: the lines " + device + " and " + link + " are one device"},
        {"--site null.ini", "null.ini:3: /dev/null: not a serial device (a mem device)"},
    };
    for (const auto& c : cases) {
        const Result run = Ctl("monitor " + c.arguments + " --count 1");
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find("vmr24ctl: " + c.cause), std::string::npos) << c.arguments << "\n" << run.err;
        // Not even the CSV header may appear: the refusal comes before the run begins.
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

// The count is reached on every line that opened; the one that never did is named.
TEST_F(SiteMonitor, ACountedRunEndsThoughALineNeverOpens)
{
    const SimulatorProcess terminal(SteadyMeters({1}));
    const std::string silent = "tcp:127.0.0.1:" + std::to_string(FreePort());
    const Result run = Ctl("monitor --line " + terminal.Path() + ":1 --line " + silent + ":1 --count 2 --interval 500");
    // The open line reaches its count and the run ends, but with status 1, because the other line
    // was never opened.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::vector<std::string> rows = Lines(run.out);
    // The whole row of the terminal's meter must occur twice, once per round. The header and rows
    // of other kinds do not match.
    EXPECT_EQ(std::ranges::count_if(
                  rows, [&](const std::string& row) { return row.find(Row(terminal.Path(), 1)) != std::string::npos; }),
              2)
        << run.out;
    EXPECT_NE(run.err.find("vmr24ctl: line " + silent + " was never opened: " + silent + ": Connection refused\n"),
              std::string::npos)
        << run.err;
}

TEST_F(SiteMonitor, ReconnectsAGatewayThatDropped)
{
    // Optional, so that the simulator can be ended and started again under the same variable.
    std::optional<SimulatorProcess> gateway(std::in_place, SteadyMeters({1}), SimulatorProcess::Transport::Tcp);
    const std::string device = gateway->Path();
    // The part behind the last colon, kept so that the second simulator can be put on the same
    // port.
    const std::string port = device.substr(device.rfind(':') + 1);
    const pid_t monitor = Spawn({"monitor", "--port", device, "--address", "1", "--interval", "500"});
    ASSERT_GT(monitor, 0);
    // The expected row from the address on, without the line's name.
    const std::string good = Row(device, 1).substr(device.size() + 1);
    ASSERT_TRUE(AwaitText("out.txt", good)) << ReadWholeFile("err.txt");
    gateway.reset();
    EXPECT_TRUE(AwaitText("err.txt", "vmr24ctl: line " + device + ": ")) << ReadWholeFile("err.txt");
    // Rows up to here belong to the time before the return; the check at the end looks only behind
    // them.
    const std::size_t rowsBefore = Lines(ReadWholeFile("out.txt")).size();
    // Back on the same port, with another energy, so that its rows show.
    std::vector<std::string> again = SteadyMeters({1});
    // Appended behind the first preset of 0x010A so that this one holds: 50000 with one decimal is
    // 5000.0, a value the first simulator never gave.
    again.insert(again.end(), {"--set", "1@0x010A=50000", "--tcp", port});
    gateway.emplace(again, SimulatorProcess::Transport::Tcp);
    // The monitor goes on trying the old address, so the new simulator has to be at exactly that
    // one.
    ASSERT_EQ(gateway->Path(), device);
    EXPECT_TRUE(AwaitText("err.txt", "vmr24ctl: line " + device + ": the meters answer again")) << ReadWholeFile("err.txt");
    kill(monitor, SIGTERM);
    EXPECT_EQ(WaitForExit(monitor), 0) << ReadWholeFile("err.txt");
    const std::vector<std::string> rows = Lines(ReadWholeFile("out.txt"));
    ASSERT_GT(rows.size(), rowsBefore);
    EXPECT_TRUE(std::any_of(rows.begin() + static_cast<std::ptrdiff_t>(rowsBefore), rows.end(),
                            [](const std::string& row) { return row.find(",1,5000.0,kWh,") != std::string::npos; }))
        << ReadWholeFile("out.txt");
}

// Used by Lint and by the check that skips its test where the tool is not installed.
constexpr const char* kPromtool = "/usr/bin/promtool";

// The series key PrometheusServer::Query gives a meter's value.
std::string Series(const std::string& metric, const std::string& line, int address, const std::string& phase = {})
{
    // The labels stand in alphabetical order, as in the reply that Query reads, because the keys
    // are compared as plain text. phase is left out when empty, so the same function serves values
    // with and without phases.
    return "\"__name__\":\"" + metric + "\",\"address\":\"" + std::to_string(address) + "\",\"line\":\"" + line +
        "\",\"name\":\"VMR24_" + std::to_string(address) + "\"" + (phase.empty() ? "" : ",\"phase\":\"" + phase + "\"");
}

// Prometheus scrapes the monitor of two lines and holds each meter's values
// in base units, as the simulator has them; a meter that never answered has
// vmr24_up 0 and no values.
TEST_F(SiteMonitor, PrometheusScrapesEveryMetersValues)
{
    if (!fs::exists(PrometheusServer::kProgram))
        GTEST_SKIP() << PrometheusServer::kProgram << " is not installed (scripts/bootstrap installs it)";
    SimulatorProcess terminal(SteadyMeters({1, 2}));
    SimulatorProcess gateway(SteadyMeters({3, 4}), SimulatorProcess::Transport::Tcp);
    // The gateway has meters 3 and 4 but is asked for 3 to 5, so address 5 stays silent and gives
    // the case of a meter that never answered.
    const pid_t monitor = Spawn({"monitor", "--line", terminal.Path() + ":1,2", "--line", gateway.Path() + ":3-5",
                                 "--interval", "500", "--metrics", "127.0.0.1:0"});
    ASSERT_GT(monitor, 0);
    const std::string announced = "vmr24ctl: metrics on http://127.0.0.1:";
    ASSERT_TRUE(AwaitText("err.txt", announced)) << ReadWholeFile("err.txt");
    const std::string err = ReadWholeFile("err.txt");
    const int metricsPort = std::stoi(err.substr(err.find(announced) + announced.size()));
    ASSERT_TRUE(AwaitText("out.txt", ",5,ERROR,")) << "every meter asked once";

    // The endpoint itself: the text format unless OpenMetrics is asked for.
    const std::string text = HttpGet("127.0.0.1", metricsPort, "/metrics");
    EXPECT_NE(text.find("# TYPE vmr24_energy_joules_total counter\n"), std::string::npos) << text;
    // The OpenMetrics form names the counter without _total in its TYPE line and has to end with
    // the EOF mark; the plain text format above has _total there.
    const std::string openMetrics =
        HttpGet("127.0.0.1", metricsPort, "/metrics", "application/openmetrics-text;version=1.0.0");
    EXPECT_NE(openMetrics.find("# TYPE vmr24_energy_joules counter\n"), std::string::npos) << openMetrics;
    EXPECT_TRUE(openMetrics.ends_with("# EOF\n")) << openMetrics;

    // Started only now because its configuration needs the port the monitor chose for itself.
    const PrometheusServer prometheus(folder_.Path(), metricsPort);
    if (!prometheus.AwaitReady())
        GTEST_SKIP() << "prometheus did not start: " << ReadWholeFile(folder_.Path() / "prometheus.log");
    std::map<std::string, double> expected;
    for (const auto& [line, addresses] : {std::pair{terminal.Path(), std::vector{1, 2}}, {gateway.Path(), {3, 4}}})
        for (const int address : addresses) {
            // Kilowatt-hours become joules: meter 1 has 1000 kWh, times 3.6e6 is 3.6e9 J. In the
            // same way 12.34 kW is 12340 W below.
            expected[Series("vmr24_energy_joules_total", line, address)] = address * 1000 * 3.6e6;
            expected[Series("vmr24_active_power_watts", line, address)] = 12340;
            expected[Series("vmr24_reactive_power_vars", line, address)] = -1200;
            expected[Series("vmr24_power_factor", line, address)] = 0.98;
            expected[Series("vmr24_frequency_hertz", line, address)] = 50.0;
            expected[Series("vmr24_up", line, address)] = 1;
            for (const auto& [phase, current, voltage] :
                 {std::tuple{"R", 10.5, 200.1}, {"S", 10.4, 200.3}, {"T", 10.3, 200.2}}) {
                expected[Series("vmr24_current_amperes", line, address, phase)] = current;
                expected[Series("vmr24_voltage_volts", line, address, phase)] = voltage;
            }
        }
    expected[Series("vmr24_up", gateway.Path(), 5)] = 0;
    const std::string query = R"q({__name__=~"vmr24_(energy.*|.*power.*|current.*|voltage.*|frequency.*|up)"})q";
    std::map<std::string, double> scraped;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    // Waits until as many series are there as expected: 12 for each of the four meters and one
    // vmr24_up for the silent one, 49 in all. The comparison after the loop then checks keys and
    // values exactly.
    while (scraped.size() < expected.size() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        scraped = prometheus.Query(query);
    }
    EXPECT_EQ(scraped, expected);
    // The exchange counters of every meter asked, the silent one's time-outs among them.
    const auto requests = prometheus.Query("vmr24_requests_total");
    EXPECT_EQ(requests.size(), 5u);
    // at() throws when the series is missing, which fails the test just as a zero would.
    EXPECT_GT(prometheus.Query("vmr24_timeouts_total").at(Series("vmr24_timeouts_total", gateway.Path(), 5)), 0);
    EXPECT_GT(prometheus.Query("vmr24_retries_total").at(Series("vmr24_retries_total", gateway.Path(), 5)), 0);
    kill(monitor, SIGTERM);
    WaitForExit(monitor);
}

// What promtool's lint says of a scrape's text: nothing when it passes.
std::string Lint(const std::string& text)
{
    std::ofstream("scrape.txt") << text;
    // Standard error goes into the same file, so a remark of promtool is kept even when it exits
    // with 0. The result is thus empty only if it succeeded and said nothing.
    const int status = std::system((std::string(kPromtool) + " check metrics <scrape.txt >lint.txt 2>&1").c_str());
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "failed: ") + ReadWholeFile("lint.txt");
}

// Each line's own series in Prometheus: a gateway dropped twice and back is
// counted once per reopening, the terminal's line never; both are connected
// again, their cycles timed, the interval the one asked; and the build's
// version is the one --version prints. promtool finds nothing to lint.
TEST_F(SiteMonitor, PrometheusFollowsEveryLine)
{
    if (!fs::exists(PrometheusServer::kProgram) || !fs::exists(kPromtool))
        GTEST_SKIP() << PrometheusServer::kProgram << " or " << kPromtool
                     << " is not installed (scripts/bootstrap installs them)";
    const Result version = Ctl("--version");
    ASSERT_EQ(version.exitCode, 0);
    ASSERT_TRUE(version.out.starts_with("vmr24ctl ")) << version.out;
    SimulatorProcess terminal(SteadyMeters({1, 2}));
    std::optional<SimulatorProcess> gateway(std::in_place, SteadyMeters({3}), SimulatorProcess::Transport::Tcp);
    const std::string device = gateway->Path();
    // Makes each new gateway listen on the port the first one had.
    const std::vector<std::string> again{"--tcp", device.substr(device.rfind(':') + 1)};
    const pid_t monitor = Spawn({"monitor", "--line", terminal.Path() + ":1,2", "--line", device + ":3", "--interval",
                                 "500", "--metrics", "127.0.0.1:0"});
    ASSERT_GT(monitor, 0);
    const std::optional<int> metricsPort = MetricsPort();
    ASSERT_TRUE(metricsPort) << ReadWholeFile("err.txt");
    const PrometheusServer prometheus(folder_.Path(), *metricsPort);
    const std::string down = "vmr24ctl: line " + device + ": ";
    const std::string back = down + "the meters answer again";
    for (std::size_t drop = 1; drop <= 2; ++drop) {
        ASSERT_TRUE(AwaitText("out.txt", Row(device, 3).substr(device.size() + 1))) << ReadWholeFile("err.txt");
        // down is also the beginning of back, so this count includes the messages about a return.
        // Waiting for one more than before the drop works however many were printed earlier.
        const std::size_t told = Occurrences(ReadWholeFile("err.txt"), down);
        gateway.reset();
        ASSERT_TRUE(AwaitTimes("err.txt", down, told + 1)) << ReadWholeFile("err.txt");
        std::vector<std::string> arguments = SteadyMeters({3});
        arguments.insert(arguments.end(), again.begin(), again.end());
        gateway.emplace(arguments, SimulatorProcess::Transport::Tcp);
        // The message of return must have come once per drop, so the next round begins with the
        // line in use again.
        ASSERT_TRUE(AwaitTimes("err.txt", back, drop)) << ReadWholeFile("err.txt");
    }
    ASSERT_TRUE(prometheus.AwaitReady()) << ReadWholeFile(folder_.Path() / "prometheus.log");

    // These series belong to a line and not to a meter, so they have no address or name label and
    // Series does not fit.
    const auto series = [](const std::string& metric, const std::string& line) {
        return "\"__name__\":\"" + metric + "\",\"line\":\"" + line + "\"";
    };
    // Cuts the version out of the --version output: what follows the program's name up to the end
    // of that line.
    std::string buildInfo = version.out.substr(std::string("vmr24ctl ").size());
    buildInfo = "\"__name__\":\"vmr24_build_info\",\"version\":\"" + buildInfo.substr(0, buildInfo.find('\n')) + "\"";
    const std::map<std::string, double> expected{
        {series("vmr24_line_connected", terminal.Path()), 1},
        {series("vmr24_line_connected", device), 1},
        {series("vmr24_line_reconnects_total", terminal.Path()), 0},
        {series("vmr24_line_reconnects_total", device), 2},
        {series("vmr24_line_interval_seconds", terminal.Path()), 0.5},
        {series("vmr24_line_interval_seconds", device), 0.5},
        {buildInfo, 1},
    };
    const std::string query = R"q({__name__=~"vmr24_line_(connected|reconnects_total|interval_seconds)|vmr24_build_info"})q";
    std::map<std::string, double> scraped;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    // Compares the whole map and not its size as the test above does. Prometheus was started
    // before the drops, so the series may all exist while an older reconnect count is still shown.
    while (scraped != expected && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        scraped = prometheus.Query(query);
    }
    EXPECT_EQ(scraped, expected);
    // A cycle's length differs from run to run, so it is checked against bounds and kept out of
    // the exact comparison.
    const auto cycles = prometheus.Query("vmr24_line_cycle_seconds");
    for (const std::string& line : {terminal.Path(), device}) {
        const auto cycle = cycles.find(series("vmr24_line_cycle_seconds", line));
        ASSERT_NE(cycle, cycles.end()) << line;
        EXPECT_GT(cycle->second, 0) << line;
        EXPECT_LT(cycle->second, 30) << line << ": a cycle of its meters alone, without the interval";
    }
    EXPECT_EQ(Lint(HttpGet("127.0.0.1", *metricsPort, "/metrics")), "");
    kill(monitor, SIGTERM);
    EXPECT_EQ(WaitForExit(monitor), 0) << ReadWholeFile("err.txt");
}

}  // namespace

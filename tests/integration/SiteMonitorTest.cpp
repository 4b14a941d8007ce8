// vmr24ctl monitor on several lines at once: a pseudo-terminal and a gateway.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "PrivateWorkingDirectory.h"
#include "SimulatorProcess.h"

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
        arguments.insert(arguments.end(), {"--address", std::to_string(address), "--set",
                                           std::to_string(address) + "@0x010A=" + std::to_string(address * 10000)});
    }
    return arguments;
}

// The row of a meter of SteadyMeters, after the time.
std::string Row(const std::string& line, int address)
{
    const double energy = address * 1000.0;
    char text[160];
    std::snprintf(text, sizeof text, "%s,%d,%.1f,kWh,12.34,-1.20,10.500,10.400,10.300,200.1,200.3,200.2,0.98,50.0,%.3f",
                  line.c_str(), address, energy, energy * 0.378);
    return text;
}

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class SiteMonitor : public testing::Test {
protected:
    struct Result {
        int exitCode = -1;
        std::string out;
        std::string err;
    };

    Result Ctl(const std::string& arguments)
    {
        const std::string command = std::string(VMR24CTL_EXECUTABLE) + " " + arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp("out.txt"), Slurp("err.txt")};
    }

    pid_t Spawn(const std::vector<std::string>& words)
    {
        std::vector<std::string> arguments{VMR24CTL_EXECUTABLE};
        arguments.insert(arguments.end(), words.begin(), words.end());
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0 ? pid : -1;
    }

    static int WaitForExit(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Waits (at most 30 s) until the file holds the text.
    static bool AwaitText(const fs::path& path, const std::string& text)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Slurp(path).find(text) == std::string::npos && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return Slurp(path).find(text) != std::string::npos;
    }

    PrivateWorkingDirectory folder_;
};

// Every line's meters, each row naming its line; given as --line or as a site file.
TEST_F(SiteMonitor, PollsEveryLineAndNamesItInTheRows)
{
    SimulatorProcess terminal(SteadyMeters({1, 2}));
    SimulatorProcess gateway(SteadyMeters({3, 4}), SimulatorProcess::Transport::Tcp);
    std::ofstream("site.conf") << "# two lines\ninterval = 500\n[line]\nport = " << terminal.Path()
                               << "\naddress = 1,2\n[line]\nport = " << gateway.Path() << "\naddress = 3-4\n";
    const std::string lines[] = {
        "--line " + terminal.Path() + ":1,2 --line " + gateway.Path() + ":3-4",
        "--site site.conf",
    };
    std::vector<std::string> expected;
    for (int round = 0; round < 2; ++round) {
        for (const int address : {1, 2})
            expected.push_back(Row(terminal.Path(), address));
        for (const int address : {3, 4})
            expected.push_back(Row(gateway.Path(), address));
    }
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
        rows.erase(rows.begin());
        for (std::string& row : rows)
            row = row.substr(row.find(',') + 1);  // without the time
        std::ranges::sort(rows);
        EXPECT_EQ(rows, expected) << form;
    }
}

// A gateway that went away is connected to again once it is back, and the run says so.
TEST_F(SiteMonitor, ReconnectsAGatewayThatDropped)
{
    std::optional<SimulatorProcess> gateway(std::in_place, SteadyMeters({1}), SimulatorProcess::Transport::Tcp);
    const std::string device = gateway->Path();
    const std::string port = device.substr(device.rfind(':') + 1);
    const pid_t monitor = Spawn({"monitor", "--port", device, "--address", "1", "--interval", "500"});
    ASSERT_GT(monitor, 0);
    const std::string good = Row(device, 1).substr(device.size() + 1);
    ASSERT_TRUE(AwaitText("out.txt", good)) << Slurp("err.txt");
    gateway.reset();
    EXPECT_TRUE(AwaitText("err.txt", "vmr24ctl: line " + device + ": ")) << Slurp("err.txt");
    const std::size_t rowsBefore = Lines(Slurp("out.txt")).size();
    // Back on the same port, with another energy, so that its rows show.
    std::vector<std::string> again = SteadyMeters({1});
    again.insert(again.end(), {"--set", "1@0x010A=50000", "--tcp", port});
    gateway.emplace(again, SimulatorProcess::Transport::Tcp);
    ASSERT_EQ(gateway->Path(), device);
    EXPECT_TRUE(AwaitText("err.txt", "vmr24ctl: line " + device + ": the meters answer again")) << Slurp("err.txt");
    kill(monitor, SIGTERM);
    EXPECT_EQ(WaitForExit(monitor), 0) << Slurp("err.txt");
    const std::vector<std::string> rows = Lines(Slurp("out.txt"));
    ASSERT_GT(rows.size(), rowsBefore);
    EXPECT_TRUE(std::any_of(rows.begin() + static_cast<std::ptrdiff_t>(rowsBefore), rows.end(),
                            [](const std::string& row) { return row.find(",1,5000.0,kWh,") != std::string::npos; }))
        << Slurp("out.txt");
}

}  // namespace

// vmr24ctl monitor: its readings, its files, its stops.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ReadWholeFile.h"
#include "VmrctlFixture.h"
#include "document/ShiftJis.h"

namespace {

const char* const kFailedLine = "ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR,ERROR";

// stdout after its header line: each reading without its time, which is checked apart.
std::vector<std::string> Readings(const std::string& out)
{
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("time,address,energy,unit,", 0), 0u) << line;
    std::vector<std::string> readings;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line.substr(0, 20), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d,)"))) << line;
        readings.push_back(line.substr(20));
    }
    return readings;
}

// The monitor files under a folder, by device name.
std::map<std::string, std::string> MonitorFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    const std::regex name(R"((.*)_\d\d-\d\d-\d\d\.csv)");
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        if (entry.is_regular_file() && std::regex_match(file, match, name)) {
            EXPECT_TRUE(
                std::regex_match(entry.path().parent_path().filename().string(), std::regex(R"(20\d\d-\d\d-\d\d)")));
            files[match[1]] = ReadWholeFile(entry.path());
        }
    }
    return files;
}

// A monitor file's rows after its title line, each without its time stamp.
std::vector<std::string> Rows(const std::string& file)
{
    static const std::string titles =
        Utf8ToCp932("時間[年/月/日 時:分:秒],積算電力[kWh/MWh],積算電力単位[0:kWh/1:MWh],有効電力[kW], 無効電力[kvar],"
                    "Ｒ相電流[A],Ｓ相電流[A],Ｔ相電流[A],Ｒ相電圧[V],Ｓ相電圧[V],Ｔ相電圧[V],力率,電源周波数[Hz],"
                    "二酸化炭素排出量[kg]\r\n")
            .value();
    EXPECT_EQ(titles.substr(0, 5), "\x8E\x9E\x8A\xD4[");  // 時間[ in CP932
    EXPECT_EQ(file.substr(0, titles.size()), titles);
    std::vector<std::string> rows;
    for (std::size_t start = titles.size(); start < file.size();) {
        const std::size_t end = file.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a row without its line end";
        if (end == std::string::npos)
            break;
        const std::string row = file.substr(start, end - start);
        EXPECT_TRUE(std::regex_match(row.substr(0, 20), std::regex(R"(20\d\d/\d\d/\d\d \d\d:\d\d:\d\d,)"))) << row;
        rows.push_back(row.substr(20));
        start = end + 2;
    }
    return rows;
}

TEST_F(Vmrctl, MonitorPrintsEveryReadingAndSavesEachMeterToItsFile)
{
    Start(kSteadyMeters);
    fs::create_directory("csv");
    // Meter 3 is on no line: its readings fail, and so does the run, which says how each meter fared.
    const CtlResult run = Ctl("monitor --port " + Port() + " --address 1,2,3 --count 2 --csv csv");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "vmr24ctl: meter 1 (VMR24_1): 2 readings, 0 failures\n"
              "vmr24ctl: meter 2 (VMR24_2): 2 readings, 0 failures\n"
              "vmr24ctl: meter 3 (VMR24_3): 0 readings, 2 failures, never answered\n"
              "vmr24ctl: 1 of 3 meters gave no reading\n");
    const std::string one = "1,1234.5,kWh,12.34,-1.20,10.500,10.400,LLLL,200.1,200.3,HHHH,0.98,50.0,466.641";
    const std::string two = "2,2000.0,kWh,12.34,-1.20,10.500,10.400,LLLL,200.1,200.3,HHHH,0.98,50.0,756.000";
    const std::string three = std::string("3,") + kFailedLine;
    EXPECT_EQ(Readings(run.out), (std::vector<std::string>{one, two, three, one, two, three}));

    const auto files = MonitorFiles("csv");
    ASSERT_EQ(files.size(), 3u);
    const std::string marked = ",-2147483648,200.1,200.3,2147483647,0.98,50.0,";
    const std::string rowOne = "1234.5,0,12.34,-1.20,10.500,10.400" + marked + "466.641,";
    const std::string rowTwo = "2000.0,0,12.34,-1.20,10.500,10.400" + marked + "756.000,";
    std::string failed = "-2147483648,0";
    for (int field = 0; field < 11; ++field)
        failed += ",-2147483648";
    EXPECT_EQ(Rows(files.at("VMR24_1")), (std::vector<std::string>{rowOne, rowOne}));
    EXPECT_EQ(Rows(files.at("VMR24_2")), (std::vector<std::string>{rowTwo, rowTwo}));
    EXPECT_EQ(Rows(files.at("VMR24_3")), (std::vector<std::string>{failed + ",", failed + ","}));
}

// The file gives the meter its name, address, CO2 coefficient and, when the
// meter has no decimal counts, the currents' decimals.
TEST_F(Vmrctl, MonitorTakesTheMeterFromASettingsFile)
{
    std::vector<std::string> withoutDecimalCounts = kSteadyMeters;
    withoutDecimalCounts.insert(withoutDecimalCounts.end(), {"--fault", "0x1999:exception=2"});
    Start(withoutDecimalCounts);
    Cglt30_loaderDoc doc("工場A", "2");
    doc.co2Coefficient = 1000;
    doc.decimalPoint = 2;
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(doc, "meter.lod", error)) << error;
    fs::create_directory("csv");
    const CtlResult run = Ctl("monitor --port " + Port() + " --settings meter.lod --count 1 --csv csv");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> readings = Readings(run.out);
    ASSERT_EQ(readings.size(), 1u);
    std::vector<std::string> fields;
    std::istringstream reading(readings[0]);
    for (std::string field; std::getline(reading, field, ',');)
        fields.push_back(field);
    ASSERT_EQ(fields.size(), 14u) << readings[0];
    EXPECT_EQ(fields[0], "2");
    EXPECT_EQ(fields[5], "105.00");     // current R
    EXPECT_EQ(fields[13], "2000.000");  // CO2 of 2000.0 kWh at 1 kg/kWh
    EXPECT_EQ(MonitorFiles("csv").count("工場A"), 1u);
}

// With an hour between cycles, only a wait that wakes on the signal ends in time.
// A service's run ends so too, on every stop signal but SIGHUP.
TEST_F(Vmrctl, MonitorEndsOnAStopSignalWithItsFilesWhole)
{
    SKIP_UNDER_WINE("a POSIX signal to wine is no console control event of the Windows program");
    Start(kSteadyMeters);
    for (const bool service : {false, true}) {
        for (const int signal : kStopSignals) {
            if (service && signal == SIGHUP)
                continue;
            const fs::path folder = "csv" + std::to_string(signal) + (service ? "service" : "");
            fs::create_directory(folder);
            std::vector<std::string> words{
                "monitor", "--port", Port(), "--address", "1,2", "--interval", "3600000", "--csv", folder.string()};
            if (service)
                words.push_back("--reopen-on-hup");
            const pid_t pid = SpawnCtl(words);
            ASSERT_GT(pid, 0);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // The header line and two readings.
            while (std::ranges::count(Console("out.txt"), '\n') < 3 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            kill(pid, signal);
            EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 0) << signal << " " << Console("err.txt");
            EXPECT_EQ(Readings(Console("out.txt")).size(), 2u) << signal;
            const auto files = MonitorFiles(folder);
            ASSERT_EQ(files.size(), 2u) << signal;
            for (const auto& [name, file] : files)
                EXPECT_EQ(Rows(file).size(), 1u) << name << " " << signal;
        }
    }
}

// A reader that has read enough ends the run: quietly, with the files closed.
TEST_F(Vmrctl, MonitorEndsQuietlyWhenItsReaderGoesAway)
{
    SKIP_UNDER_WINE("wine reports a write into a closed pipe as EINVAL, not as the broken pipe it is");
    Start(kSteadyMeters);
    fs::create_directory("csv");
    const std::string command = "(" + CtlCommand() + " monitor --port " + Port() +
        " --address 1 --count 20 --csv csv 2>err.txt; echo $? >status.txt) | head -2 >out.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadWholeFile("status.txt"), "0\n");
    EXPECT_EQ(Console("err.txt"), "");
    EXPECT_EQ(Readings(Console("out.txt")).size(), 1u);
    const auto files = MonitorFiles("csv");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_FALSE(Rows(files.begin()->second).empty());
}

// The system clock in nanoseconds, as the line protocol counts time.
long long NanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Line-protocol lines without their time stamps, which must lie in [from, to].
std::vector<std::string> InfluxPoints(const std::string& lines, long long from, long long to)
{
    std::vector<std::string> points;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        const std::size_t blank = line.rfind(' ');
        const long long time = blank == std::string::npos ? 0 : std::stoll(line.substr(blank + 1));
        EXPECT_TRUE(from <= time && time <= to) << line;
        points.push_back(line.substr(0, blank));
    }
    return points;
}

// The lines carry the numbers the CSV rows show, with tags that the protocol
// reads back as the names given.
TEST_F(Vmrctl, MonitorWritesInfluxLinesWithTheMetersValues)
{
    Start(kSteadyMeters);
    const auto tags = [this](const std::string& address, const std::string& name) {
        return "vmr24,address=" + address + ",line=" + Port() + ",name=" + name;
    };
    const auto point = [&tags](const std::string& address, const std::string& name, const std::string& energy,
                               const std::string& co2) {
        return tags(address, name) + " energy_kwh=" + energy +
            ",active_power_kw=12.34,reactive_power_kvar=-1.20,current_r_a=10.500,current_s_a=10.400,"
            "voltage_r_v=200.1,voltage_s_v=200.3,power_factor=0.98,frequency_hz=50.0,co2_kg=" +
            co2 + ",up=1i";
    };
    const std::vector<std::string> expected{
        point("1", "main\\ feeder", "1234.5", "466.641"),
        point("2", "pump\\=2", "2000.0", "756.000"),
        tags("3", "spare") + " up=0i",
    };
    const std::string monitor =
        "monitor --port " + Port() + " --address 1,2,3 --name 'main feeder,pump=2,spare' --count 1";
    const long long before = NanosecondsNow();
    const CtlResult onStdout = Ctl(monitor + " --influx -");
    EXPECT_EQ(onStdout.exitCode, 1) << "meter 3 never answered";
    // Console() would turn the escapes' backslashes into slashes for the Windows build.
    const std::string lines = std::regex_replace(ReadWholeFile("out.txt"), std::regex("\r\n"), "\n");
    EXPECT_EQ(InfluxPoints(lines, before, NanosecondsNow()), expected);

    // Into a file, appended to, while stdout keeps the CSV rows.
    std::ofstream("readings.influx") << "vmr24,address=9 up=0i 1\n";
    const long long start = NanosecondsNow();
    const CtlResult intoFile = Ctl(monitor + " --influx readings.influx");
    EXPECT_EQ(Readings(intoFile.out).size(), 3u);
    const std::string file = ReadWholeFile("readings.influx");
    const std::string earlier = "vmr24,address=9 up=0i 1\n";
    ASSERT_EQ(file.substr(0, earlier.size()), earlier);
    EXPECT_EQ(InfluxPoints(file.substr(earlier.size()), start, NanosecondsNow()), expected);
}

// A file that cannot take the lines ends the run with the cause; a stop closes it whole.
TEST_F(Vmrctl, MonitorInfluxFileFailsWithItsCauseAndStopsWhole)
{
    SKIP_UNDER_WINE("a POSIX signal to wine is no console control event of the Windows program");
    Start(kSteadyMeters);
    const std::string monitor = "monitor --port " + Port() + " --address 1 --count 1";
    const CtlResult full = Ctl(monitor + " --influx /dev/full");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "vmr24ctl: cannot write the readings to /dev/full: No space left on device\n");
    const CtlResult missing = Ctl(monitor + " --influx nowhere/readings.influx");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "vmr24ctl: --influx nowhere/readings.influx: No such file or directory\n");
    EXPECT_EQ(missing.out, "") << "refused before the line was opened";

    const pid_t pid = SpawnCtl(
        {"monitor", "--port", Port(), "--address", "1,2", "--interval", "3600000", "--influx", "readings.influx"});
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::ranges::count(Console("out.txt"), '\n') < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 0) << Console("err.txt");
    const std::string lines = ReadWholeFile("readings.influx");
    EXPECT_EQ(std::ranges::count(lines, '\n'), 2) << lines;
    EXPECT_TRUE(lines.ends_with("\n")) << lines;
}

// Waits until `done` holds, or 20 s have passed; what it held at the end.
bool AwaitThat(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
}

// The monitor files under a folder, by path.
std::vector<fs::path> MonitorFilePaths(const fs::path& folder)
{
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".csv")
            paths.push_back(entry.path());
    std::ranges::sort(paths);
    return paths;
}

std::size_t LinesIn(const fs::path& path) { return static_cast<std::size_t>(std::ranges::count(ReadWholeFile(path), '\n')); }

// stdout's readings of one meter.
std::size_t ReadingsOf(const std::string& out, const std::string& address)
{
    return static_cast<std::size_t>(std::ranges::count_if(
        Readings(out), [&address](const std::string& reading) { return reading.starts_with(address + ","); }));
}

// As a service after logrotate renamed its files: SIGHUP makes new files at
// the same paths, the old ones ending with whole rows, and no reading is lost
// between the two; the run goes on until SIGTERM.
TEST_F(Vmrctl, MonitorUnderReopenOnHupPutsTheNextRowsIntoNewFiles)
{
    SKIP_UNDER_WINE("a POSIX signal to wine is no console control event of the Windows program");
    Start(kSteadyMeters);
    fs::create_directory("csv");
    const pid_t pid = SpawnCtl({"monitor", "--port", Port(), "--address", "1,2", "--csv", "csv", "--influx",
                                "readings.influx", "--reopen-on-hup"});
    ASSERT_GT(pid, 0);
    const auto written = [] {
        const std::vector<fs::path> files = MonitorFilePaths("csv");
        return files.size() == 2 && std::ranges::all_of(files, [](const fs::path& file) { return LinesIn(file) >= 2; }) &&
            fs::exists("readings.influx") && LinesIn("readings.influx") >= 2;
    };
    ASSERT_TRUE(AwaitThat(written)) << Console("err.txt");
    const std::vector<fs::path> paths = MonitorFilePaths("csv");
    std::vector<fs::path> outputs = paths;
    outputs.emplace_back("readings.influx");
    for (const fs::path& path : outputs)
        fs::rename(path, path.string() + ".1");

    kill(pid, SIGHUP);
    ASSERT_TRUE(AwaitThat([] { return std::ranges::count(Console("err.txt"), '\n') == 3; })) << Console("err.txt");
    for (const fs::path& path : outputs)
        EXPECT_NE(Console("err.txt").find("vmr24ctl: reopened " + path.string() + "\n"), std::string::npos)
            << Console("err.txt");
    EXPECT_TRUE(AwaitThat(written)) << "the new files take the next rows";
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 0) << Console("err.txt");

    const std::string out = Console("out.txt");
    for (std::size_t meter = 0; meter < paths.size(); ++meter) {
        const std::vector<std::string> old = Rows(ReadWholeFile(paths[meter].string() + ".1"));
        const std::vector<std::string> next = Rows(ReadWholeFile(paths[meter]));
        EXPECT_FALSE(old.empty() || next.empty()) << paths[meter];
        EXPECT_EQ(old.size() + next.size(), ReadingsOf(out, std::to_string(meter + 1))) << paths[meter];
    }
    for (const std::string& lines : {ReadWholeFile("readings.influx.1"), ReadWholeFile("readings.influx")})
        EXPECT_TRUE(!lines.empty() && lines.ends_with("\n")) << lines;
    EXPECT_EQ(LinesIn("readings.influx.1") + LinesIn("readings.influx"), Readings(out).size());
}

// A file that cannot be opened again is told with its cause and ends the run
// with exit 1, so that the service manager starts it anew; the old file ends whole.
TEST_F(Vmrctl, MonitorUnderReopenOnHupEndsWhenAFileCannotBeReopened)
{
    SKIP_UNDER_WINE("a POSIX signal to wine is no console control event of the Windows program");
    Start(kSteadyMeters);
    fs::create_directory("influx");
    const pid_t pid = SpawnCtl({"monitor", "--port", Port(), "--address", "1", "--influx", "influx/readings.influx",
                                "--reopen-on-hup"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(AwaitThat([] { return fs::exists("influx/readings.influx") && LinesIn("influx/readings.influx") >= 1; }));
    fs::rename("influx", "rotated");
    kill(pid, SIGHUP);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(20)), 1);
    EXPECT_EQ(Console("err.txt"),
              "vmr24ctl: cannot reopen influx/readings.influx: No such file or directory\n"
              "vmr24ctl: the monitor ends: an output file could not be reopened\n");
    const std::string lines = ReadWholeFile("rotated/readings.influx");
    EXPECT_TRUE(lines.ends_with("\n")) << lines;
    EXPECT_EQ(std::ranges::count(lines, '\n'), static_cast<long>(Readings(Console("out.txt")).size()));
}

TEST_F(Vmrctl, MonitorWithoutItsPortExitsOne)
{
    const CtlResult run = Ctl("monitor --port /nonexistent/tty --address 1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "ポートが開けません\n/nonexistent/tty: " + kNoDevice + "\n");
    EXPECT_EQ(run.out, "");
    // Port 1 on loopback refuses: the gateway's own reason, no file error made up.
    EXPECT_EQ(Ctl("monitor --port tcp:127.0.0.1:1 --address 1").err,
              "ポートが開けません\ntcp:127.0.0.1:1: Connection refused\n");
}

// Monitoring goes on as the window's does, but the command does not claim a success it did not have.
TEST_F(Vmrctl, MonitorExitsOneWhenReadingsAreLost)
{
    Start();
    const std::string line = " monitor --port " + Port() + " --address 1 --count 1";
    const std::string toFullDisk = CtlCommand() + line + " >/dev/full 2>err.txt";
    const int status = std::system(toFullDisk.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(Console("err.txt"), "vmr24ctl: cannot write the readings: No space left on device\n");

    // A file where the date folder belongs: today's and, should the run start after midnight, tomorrow's.
    fs::create_directory("csv");
    for (const std::time_t day : {std::time(nullptr), std::time(nullptr) + 24 * 3600}) {
        char name[16];
        std::strftime(name, sizeof name, "%Y-%m-%d", std::localtime(&day));
        std::ofstream(fs::path("csv") / name) << "in the way";
    }
    const CtlResult unsaved = Ctl(line + " --csv csv");
    EXPECT_EQ(unsaved.exitCode, 1);
    EXPECT_EQ(Readings(unsaved.out).size(), 1u);
    EXPECT_EQ(unsaved.err.rfind("ファイルがオープンできなかったため、保存できません: csv/20", 0), 0u) << unsaved.err;
}

TEST_F(Vmrctl, MonitorRefusesBadArgumentsBeforeOpeningTheLine)
{
    Start();
    Cglt30_loaderDoc far("far", "256");
    std::string error;
    ASSERT_TRUE(SaveDocumentFile(far, "far.lod", error)) << error;
    fs::create_directory("csv");
    const std::string port = "monitor --port " + Port();
    for (const std::string& words : {
             port + " --address 0", port + " --address 1,2 --name a", port + " --address 1 --count 0",
             port + " --address 1 --interval soon",
             port + " --settings far.lod",                      // the file's address is no meter's
             port + " --address 1,2 --name a/b,a_b --csv csv",  // one file name for two meters
         }) {
        ExpectUsageError(Ctl(words), words);
    }
    EXPECT_TRUE(Requests().empty());
}

// The same address lists as the other commands, ranges included.
TEST_F(Vmrctl, MonitorTakesAnAddressListWithRanges)
{
    Start({"--address", "1", "--address", "2", "--address", "4"});
    const CtlResult run = Ctl("monitor --port " + Port() + " --address 1-2,4 --count 1");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> addresses;
    std::istringstream lines(run.out);
    std::string row;
    std::getline(lines, row);  // the header
    while (std::getline(lines, row))
        addresses.insert(row.substr(row.find(',') + 1, row.find(',', row.find(',') + 1) - row.find(',') - 1));
    EXPECT_EQ(addresses, (std::set<std::string>{"1", "2", "4"})) << run.out;
}

}  // namespace

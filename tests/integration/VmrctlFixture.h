#pragma once
#include <thread>
// The fixture of the vmr24ctl tests, one file per command: vmr24ctl as a user
// runs it, against the simulator, or the Windows build under wine.
#include <sys/types.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "DocumentOnSimulator.h"
#include "SpawnWithOutput.h"
#include "document/DocumentFile.h"

#ifdef VMR24CTL_LAUNCHER
#include "WineComPort.h"
#endif

namespace fs = std::filesystem;

struct CtlResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// vmr24ctl itself, or the Windows build's run through its launcher (wine).
#ifdef VMR24CTL_LAUNCHER
inline constexpr const char* kLauncher = VMR24CTL_LAUNCHER;
#else
inline constexpr const char* kLauncher = nullptr;
#endif

std::string CtlCommand();

// For what a Windows program under wine cannot do as on Windows or Linux.
#define SKIP_UNDER_WINE(reason)                                                                                        \
    if (kLauncher)                                                                                                     \
    GTEST_SKIP() << "under wine: " << reason

// What the command printed. A Windows console program ends its lines with
// CR LF and joins paths with backslashes, as its platform does; the texts are
// compared without.
std::string Console(const fs::path& path);

// The system's words for a device path that does not exist, and for a folder
// opened as a device (wine's, in English, for the Windows build).
inline const std::string kNoDevice = kLauncher ? "Path not found" : "No such file or directory";
inline const std::string kFolderAsDevice = kLauncher ? "Access denied" : "Is a directory";

// Runs vmr24ctl in the background, its output into files of the working
// directory (out.txt and err.txt, their names after `prefix`).
pid_t SpawnCtl(const std::vector<std::string>& words, const std::string& prefix = {});

class Vmrctl : public DocumentOnSimulator {
protected:
    // Runs vmr24ctl in the private working directory; arguments are plain words.
    // `runAs` goes before the program, such as a command that runs it as another user.
    CtlResult Ctl(const std::string& arguments, const std::string& runAs = {})
    {
        const std::string command = runAs + CtlCommand() + " " + arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Console("out.txt"), Console("err.txt")};
    }

    std::string Line() { return "--port " + Port() + " --address 1"; }

    // Waits until the simulator has had `count` requests, or 20 s have passed.
    void AwaitRequests(std::size_t count) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (sim_->Requests().size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // Starts writing meter 1's settings, read first, to meters 1 and 2 at once.
    pid_t SpawnListWrite()
    {
        EXPECT_EQ(Ctl("read --port " + Port() + " --address 1 -o meter.lod").exitCode, 0);
        sim_->ClearRequests();
        return SpawnCtl({"write", "--port", Port(), "--address", "1-2", "meter.lod"});
    }

    // a.lod with a new document's settings, and a.json as show --json gives them.
    void SaveSettingsAndTheirJson()
    {
        Cglt30_loaderDoc settings("A", "1");
        std::string error;
        ASSERT_TRUE(SaveDocumentFile(settings, "a.lod", error)) << error;
        std::ofstream("a.json", std::ios::binary) << Ctl("show --json a.lod").out;
    }

    // The simulator's line as vmr24ctl names it; for the Windows build a COM
    // port that the wine prefix maps to the simulator's pseudo-terminal.
    std::string Port()
    {
#ifdef VMR24CTL_LAUNCHER
        if (sim_->Path().rfind("tcp:", 0) != 0) {
            if (!comPort_ || comPortDevice_ != sim_->Path()) {
                comPort_.reset();
                comPort_.emplace(sim_->Path());
                comPortDevice_ = sim_->Path();
            }
            return comPort_->Name();
        }
#endif
        return sim_->Path();
    }

private:
#ifdef VMR24CTL_LAUNCHER
    std::optional<WineComPort> comPort_;
    std::string comPortDevice_;
#endif
};

// Bad arguments give exit 2, the reason on one line and where the command's
// usage is, not the whole usage text.
void ExpectUsageError(const CtlResult& run, const std::string& words);

// Live values held still, one of each kind of text: a number of every decimal
// count, a negative one, and an under- and overrange marker.
extern const std::vector<std::string> kSteadyMeters;

// Every signal that asks a command to end: Ctrl+C, kill, a closed terminal or
// dropped SSH session, Ctrl+Backslash.
inline constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

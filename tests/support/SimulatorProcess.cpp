/*
 * Runs vmr24-sim as a child process and reads back the requests it received. The constructor
 * builds the command line, and Launch waits for the ready line, which names the device the tests
 * then open. The simulator writes two text files in the private folder, one of requests and one of
 * requests with times. The query methods parse them afresh on each call, so a later call can
 * return more.
 */
#include "SimulatorProcess.h"

#include "serial/exchange/ResyncRead.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr char kReady[] = "ready ";
constexpr char kLoopbackGateway[] = "tcp:127.0.0.1:";

// "01 06 09 99 00 00 00 01 3A 82 answered"
RecordedRequest ParseRecordLine(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::uint8_t> bytes;
    std::string word;
    RecordedRequest r;
    while (in >> word) {
        if (word == "answered" || word == "unanswered") {
            r.answered = word == "answered";
            break;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
    }
    // The indexes up to bytes[7] below rely on this check. A word that is not hexadecimal has
    // already made std::stoul throw.
    if (bytes.size() < 8)
        throw std::runtime_error("unreadable record line: " + line);
    r.slave = bytes[0];
    r.function = bytes[1];
    r.reg = static_cast<std::uint16_t>(bytes[2] << 8 | bytes[3]);
    // Ten bytes or more carry a signed 32-bit value, high byte first: 00 00 00 01 gives 1 and FF
    // FF FF F1 gives -15. A shorter frame such as 01 03 09 99 00 02 plus two more bytes gives its
    // sixth byte, 2.
    r.value = bytes.size() >= 10
        ? static_cast<std::int32_t>(std::uint32_t{bytes[4]} << 24 | std::uint32_t{bytes[5]} << 16 |
                                    std::uint32_t{bytes[6]} << 8 | bytes[7])
        : bytes[5];
    return r;
}

// A request record line followed by the two times.
TimedRequest ParseTimedLine(const std::string& line)
{
    std::istringstream in(line);
    std::string record, word;
    while (in >> word) {
        // Rebuilds the part ParseRecordLine understands and stops at the answer word, which leaves
        // the stream just before the two times.
        record += word + " ";
        if (word == "answered" || word == "unanswered")
            break;
    }
    TimedRequest timed{ParseRecordLine(record), 0, 0};
    if (!(in >> timed.arrivedUs >> timed.repliedUs))
        throw std::runtime_error("unreadable times line: " + line);
    return timed;
}

}  // namespace

SimulatorProcess::SimulatorProcess(const std::vector<std::string>& extraArguments, Transport transport)
    : SimulatorProcess(std::nullopt, extraArguments, transport)
{
}

SimulatorProcess::SimulatorProcess(OnLink link, const std::vector<std::string>& extraArguments)
    : SimulatorProcess(std::move(link.path), extraArguments, Transport::PseudoTerminal)
{
}

SimulatorProcess::SimulatorProcess(std::optional<std::string> link, const std::vector<std::string>& extraArguments,
                                   Transport transport)
    : folder_("vmr24-sim"), devicePath_(link ? *link : (folder_.Path() / "ttyVMR24").string()),
      recordPath_((folder_.Path() / "requests.txt").string()),
      timesPath_((folder_.Path() / "times.txt").string())
{
#ifdef _WIN32
    transport = Transport::Tcp;
#endif
    const bool tcp = transport == Transport::Tcp;
    // On TCP the simulator picks a free port and names it in its ready line.
    std::vector<std::string> arguments{tcp ? "--tcp" : "--link", tcp ? "0" : devicePath_,
                                       "--record",         BuildMachinePath(recordPath_),
                                       "--record-times",   BuildMachinePath(timesPath_)};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    try {
        const std::string ready = Launch(arguments);
        // A pseudo-terminal must come up under exactly the link asked for. On TCP the port is not
        // known beforehand, so only the text before it is compared.
        if (tcp ? ready.rfind(kLoopbackGateway, 0) != 0 : ready != devicePath_)
            throw std::runtime_error("vmr24-sim is ready on " + ready);
        // On TCP this replaces the unused link path with the address that carries the chosen port.
        devicePath_ = ready;
    } catch (...) {
        // The destructor does not run when this constructor throws, so the child is ended here,
        // before the members and the folder it writes to are destroyed.
        Stop();
        throw;
    }
}

SimulatorProcess::~SimulatorProcess() { Stop(); }

std::string SimulatorProcess::Launch(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{VMR24_SIM_EXECUTABLE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::string ready = process_.StartAndReadFirstLine(command, kStartTimeoutMs);
    if (ready.rfind(kReady, 0) != 0)
        throw std::runtime_error("vmr24-sim said \"" + ready + "\"");
    return ready.substr(sizeof kReady - 1);
}

std::vector<RecordedRequest> SimulatorProcess::Requests() const
{
    std::vector<RecordedRequest> requests;
    std::ifstream in(recordPath_);
    for (std::string line; std::getline(in, line);)
        requests.push_back(ParseRecordLine(line));
    return requests;
}

std::vector<RecordedRequest> SimulatorProcess::OperationRequests() const
{
    std::vector<RecordedRequest> requests = Requests();
    // All conditions must hold, so a write to the same register, or a read of it with another
    // count, stays in the list.
    std::erase_if(requests, [](const RecordedRequest& r) {
        return r.function == 3 && r.reg == resync::kRegister && resync::IsResyncCount(r.value);
    });
    return requests;
}

std::vector<TimedRequest> SimulatorProcess::TimedRequests() const
{
    std::vector<TimedRequest> requests;
    std::ifstream in(timesPath_);
    for (std::string line; std::getline(in, line);)
        requests.push_back(ParseTimedLine(line));
    return requests;
}

void SimulatorProcess::ClearRequests()
{
    // Both files are emptied together so that Requests and TimedRequests start over from the same
    // point.
    std::ofstream(recordPath_, std::ios::trunc);
    std::ofstream(timesPath_, std::ios::trunc);
}

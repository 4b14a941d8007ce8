/*
 * Runs a private Mosquitto broker for a test. Construction picks the loopback ports and writes the
 * configuration, with credentials for the TLS kind, into a temporary folder; Start then spawns the
 * broker on that file and polls its ports until they take a connection, and Stop ends the process.
 * Ports and folder belong to the object and not to one run, so a stopped broker can be started
 * again at the same address. A failure to make the credentials is kept in setUpFailure_ and comes
 * out of Start.
 */
#include "MosquittoBroker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "SpawnWithOutput.h"

namespace {

constexpr const char* kBroker = "/usr/sbin/mosquitto";

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port no one listens on now: the system's pick for a socket bound to port 0.
std::uint16_t FreePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    // bind leaves the passed address at port 0, so getsockname has to read back the number the
    // system chose. The probe is closed before the return, which lets the broker bind the port
    // itself.
    const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(probe);
    return bound ? ntohs(address.sin_port) : 0;
}

}  // namespace

MosquittoBroker::MosquittoBroker() : port_(FreePort())
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Start can hand it to the broker. tlsPort_ stays 0 here, which tells Start to wait for
    // one port only.
    std::ofstream(folder_.Path() / "mosquitto.conf") << "listener " << port_ << " 127.0.0.1\n"
                                                     << "allow_anonymous true\n"
                                                     << "persistence false\n";
}

MosquittoBroker::MosquittoBroker(const TlsLogin& login) : port_(FreePort()), tlsPort_(FreePort())
{
    // Without credentials no configuration is written; Start checks setUpFailure_ before it spawns
    // anything.
    if (!MakeCredentials(login, setUpFailure_))
        return;
    // Per-listener settings tie allow_anonymous and password_file to the listener line above them.
    // That keeps the plain port open to anonymous clients while the TLS port of the same broker
    // demands the login.
    const std::filesystem::path& folder = folder_.Path();
    // A broker started by root would become the mosquitto user, to whom the
    // private folder and its key are closed.
    std::ofstream(folder / "mosquitto.conf") << "user " << ::getpwuid(::geteuid())->pw_name << "\n"
                                             << "per_listener_settings true\n"
                                             << "persistence false\n"
                                             << "listener " << port_ << " 127.0.0.1\n"
                                             << "allow_anonymous true\n"
                                             << "listener " << tlsPort_ << " 127.0.0.1\n"
                                             << "allow_anonymous false\n"
                                             << "password_file " << (folder / "passwords").string() << "\n"
                                             << "cafile " << CaFile() << "\n"
                                             << "certfile " << (folder / "server.crt").string() << "\n"
                                             << "keyfile " << (folder / "server.key").string() << "\n";
}

bool MosquittoBroker::MakeCredentials(const TlsLogin& login, std::string& reason) const
{
    const std::string folder = folder_.Path().string() + "/";
    // The order matters: the third step signs the request of the second with the CA of the first.
    // -nodes leaves the keys without a passphrase, so neither openssl nor the broker stops to ask
    // for one.
    const std::vector<std::vector<std::string>> steps{
        {"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-days", "2", "-subj", "/CN=vmr24 test CA", "-keyout", folder + "ca.key", "-out", folder + "ca.crt"},
        {"/usr/bin/openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
         "/CN=127.0.0.1", "-keyout", folder + "server.key", "-out", folder + "server.csr"},
        {"/usr/bin/openssl", "x509", "-req", "-in", folder + "server.csr", "-CA", folder + "ca.crt", "-CAkey",
         folder + "ca.key", "-CAcreateserial", "-days", "2", "-extfile", folder + "san.cnf", "-out",
         folder + "server.crt"},
        {"/usr/bin/mosquitto_passwd", "-b", "-c", folder + "passwords", login.user, login.password},
    };
    // Needed before the loop, as the signing step reads it. Clients connect to an address and not
    // a host name, so the certificate must list that address as an IP entry.
    std::ofstream(folder + "san.cnf") << "subjectAltName = IP:127.0.0.1\n";
    for (const std::vector<std::string>& step : steps) {
        const pid_t pid = SpawnWithOutput(step, folder + "step.out", folder + "step.err");
        int status = 0;
        // The tests build on each other: status means something only once waitpid has returned
        // this child, and the exit code only after a normal exit. A step ended by a signal
        // therefore counts as failed.
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::ostringstream said;
            said << std::ifstream(folder + "step.err").rdbuf();
            reason = step[0] + " " + step[1] + " failed: " + said.str();
            return false;
        }
    }
    return true;
}

// Makes a bare TCP connection and drops it at once. On the TLS port this shows that the listener
// is up, without a handshake.
bool MosquittoBroker::Accepts(std::uint16_t port) const
{
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(port);
    const bool connected = ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(client);
    return connected;
}

bool MosquittoBroker::Start(std::string& reason)
{
    if (::access(kBroker, X_OK) != 0) {
        reason = std::string(kBroker) + " is not installed (Debian package mosquitto)";
        return false;
    }
    if (!setUpFailure_.empty()) {
        reason = setUpFailure_;
        return false;
    }
    const std::string log = (folder_.Path() / "mosquitto.log").string();
    pid_ = SpawnWithOutput({kBroker, "-c", (folder_.Path() / "mosquitto.conf").string()}, log, log + ".err");
    if (pid_ <= 0) {
        reason = std::string("cannot start ") + kBroker;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Accepts(port_) || (tlsPort_ != 0 && !Accepts(tlsPort_))) {
        int status = 0;
        // WNOHANG gives 0 while the broker runs and its pid once it has exited, so a broker that
        // rejects its configuration ends the wait at once instead of after 10 s.
        if (::waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > deadline) {
            Stop();
            std::ostringstream said;
            said << std::ifstream(log).rdbuf() << std::ifstream(log + ".err").rdbuf();
            reason = "mosquitto did not come up on port " + std::to_string(port_) + ": " + said.str();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void MosquittoBroker::Stop()
{
    EndSpawned(pid_);
}

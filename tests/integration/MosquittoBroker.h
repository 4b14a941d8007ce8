#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "TemporaryFolder.h"

// Debian's Mosquitto broker on 127.0.0.1 and a free port, with a minimal
// configuration: anonymous clients, no persistence (a restart loses the
// retained messages, as a broker without a store does).
class MosquittoBroker {
public:
    // A broker that also takes TLS clients with a login on a second port, its
    // certificate made for 127.0.0.1 by a CA of its own.
    struct TlsLogin {
        std::string user;
        std::string password;
    };

    MosquittoBroker();
    explicit MosquittoBroker(const TlsLogin& login);
    ~MosquittoBroker() { Stop(); }
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    // Starts it (again, on the same port) and waits until it accepts connections;
    // false with the reason when it cannot.
    bool Start(std::string& reason);
    // Ends it and waits for it.
    void Stop();

    std::uint16_t Port() const { return port_; }
    // "127.0.0.1:PORT", as --mqtt takes it.
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    // The TLS port's, and the file of the CA that signed its certificate.
    std::string TlsAddress() const { return "127.0.0.1:" + std::to_string(tlsPort_); }
    std::string CaFile() const { return (folder_.Path() / "ca.crt").string(); }

private:
    bool Accepts(std::uint16_t port) const;
    // The CA, the server's key and certificate, and the password file; false with the reason.
    bool MakeCredentials(const TlsLogin& login, std::string& reason) const;

    TemporaryFolder folder_{"vmr24-mosquitto"};
    std::uint16_t port_ = 0;
    std::uint16_t tlsPort_ = 0;
    std::string setUpFailure_;
    pid_t pid_ = -1;
};

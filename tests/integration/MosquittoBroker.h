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
    MosquittoBroker();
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

private:
    bool Accepts() const;

    TemporaryFolder folder_{"vmr24-mosquitto"};
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

#include "document/Cglt30_loaderDoc.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int kAttempts = 5;

// Repeats an exchange while it brings no usable reply; an exception reply or
// success ends it at once. The line's statistics count each repetition.
template <typename Exchange>
TransferStatus WithRetry(comm& connection, std::uint8_t slave, Exchange exchange)
{
    TransferStatus status = transfer::kSuccess;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0)
            connection.NoteRetry(slave);
        status = exchange();
        if (!transfer::IsNoUsableReply(status))
            break;
    }
    return status;
}

}  // namespace

DocumentClock::DocumentClock(ScriptedSleep wait, Now clock)
    : DocumentClock(Sleep([wait = std::move(wait)](int ms, std::stop_token) { wait(ms); }), std::move(clock))
{}

DocumentClock DocumentClock::Real()
{
    const Sleep sleep = [](int ms, std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait_for(lock, stop, std::chrono::milliseconds(ms), [] { return false; });
    };
    return {sleep, [] { return std::time(nullptr); }};
}

Cglt30_loaderDoc::Cglt30_loaderDoc(std::string name, const std::string& addressText, DocumentClock clock)
    : deviceName(std::move(name)), commAddress(std::atoi(addressText.c_str())), clock_(std::move(clock))
{}

// m_logFile closes itself if an acquisition left it open.
Cglt30_loaderDoc::~Cglt30_loaderDoc() = default;

int Cglt30_loaderDoc::Connect(bool close)
{
    progressCount = 0;
    if (close) {
        connection_->ClosePort();
        return 0;
    }
    return connection_->OpenPort(linePort, traceConnections) ? 0 : 1;
}

bool Cglt30_loaderDoc::IsConnected() const { return connection_->IsPortOpen(); }

TransferStatus Cglt30_loaderDoc::ReadWithRetry(std::uint16_t reg, std::int32_t* dest, std::uint16_t lastIndex)
{
    progressCount += lastIndex + 1;
    const auto slave = static_cast<std::uint8_t>(commAddress & 0xFF);
    return WithRetry(*connection_, slave, [&] { return connection_->ReadRegisters(slave, reg, dest, lastIndex); });
}

TransferStatus Cglt30_loaderDoc::ConfirmWithRetry()
{
    const auto slave = static_cast<std::uint8_t>(commAddress & 0xFF);
    return WithRetry(*connection_, slave, [&] { return connection_->Confirm(slave); });
}

TransferStatus Cglt30_loaderDoc::WriteWithRetry(std::uint16_t reg, std::int32_t value)
{
    progressCount += 1;
    const auto slave = static_cast<std::uint8_t>(commAddress & 0xFF);
    return WithRetry(*connection_, slave, [&] { return connection_->WriteRegister(slave, reg, value); });
}

/*
 * Carries one meter's register exchanges over its line, repeating those that bring no usable
 * reply, and reports progress to a listener. Reads and writes count their progress before they
 * start, so retries add nothing and failures still count; a confirmation counts nothing. Each
 * exchange takes the slave number once, so its repetitions go to the same meter.
 */
#include "document/MeterLink.h"

#include <condition_variable>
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
        // Only repetitions are noted: five fruitless attempts count as four retries, and the last
        // status is returned.
        if (attempt > 0)
            connection.NoteRetry(slave);
        status = exchange();
        if (!transfer::IsNoUsableReply(status))
            break;
    }
    return status;
}

}  // namespace

// The stop token is dropped here, so a scripted wait runs to its own end.
DocumentClock::DocumentClock(ScriptedSleep wait, Now clock)
    : DocumentClock(Sleep([wait = std::move(wait)](int ms, std::stop_token) { wait(ms); }), std::move(clock))
{}

DocumentClock DocumentClock::Real()
{
    const Sleep sleep = [](int ms, std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        // The predicate is always false, so a spurious wake does not end the wait; only the time
        // or a stop request does.
        wake.wait_for(lock, stop, std::chrono::milliseconds(ms), [] { return false; });
    };
    return {sleep, [] { return std::time(nullptr); }};
}

MeterLink::MeterLink(const std::int32_t& address, DocumentClock clock) : address_(address), clock_(std::move(clock)) {}

void MeterLink::SetProgress(std::int32_t count)
{
    // Stored before the listener is called, so that it reads the new count.
    progressCount_ = count;
    if (progressListener_)
        progressListener_();
}

int MeterLink::Connect(bool close)
{
    SetProgress(0);
    if (close) {
        connection_->ClosePort();
        return 0;
    }
    return connection_->OpenPort(port_, trace_) ? 0 : 1;
}

bool MeterLink::IsConnected() const { return connection_->IsPortOpen(); }

TransferStatus MeterLink::ReadWithRetry(std::uint16_t reg, std::int32_t* dest, std::uint16_t lastIndex)
{
    // `lastIndex` is inclusive: 3 means four registers, and `dest` must have room for them.
    AddProgress(lastIndex + 1);
    const std::uint8_t slave = Slave();
    return WithRetry(*connection_, slave, [&] { return connection_->ReadRegisters(slave, reg, dest, lastIndex); });
}

TransferStatus MeterLink::ConfirmWithRetry()
{
    const std::uint8_t slave = Slave();
    return WithRetry(*connection_, slave, [&] { return connection_->Confirm(slave); });
}

TransferStatus MeterLink::WriteWithRetry(std::uint16_t reg, std::int32_t value)
{
    AddProgress(1);
    const std::uint8_t slave = Slave();
    return WithRetry(*connection_, slave, [&] { return connection_->WriteRegister(slave, reg, value); });
}

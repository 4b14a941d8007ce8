#include "line/LineScanRun.h"

#include "line/LineJob.h"
#include "resources/StringTable.h"
#include "serial/exchange/comm.h"
#include "shell/MessageBoxes.h"

bool LineScanRun::Start(const LinePort& port, Range range)
{
    return StartLineJob(
        m_runner, this, [this, port, range](std::stop_token stop) { m_failure = Run(port, range, stop); },
        [this] { emit Ended(m_failure); });
}

// Runs on the runner's thread; every signal is emitted on the object's own.
QString LineScanRun::Run(const LinePort& port, Range range, const std::stop_token& stop)
{
    const auto post = [this](auto call) { QMetaObject::invokeMethod(this, call, Qt::QueuedConnection); };
    comm line;
    if (!line.OpenPort(port, false)) {
        const QString failure = messagebox::PortFailure(line.OpenCause());
        line.ClosePort();
        return failure;
    }
    LineScan scan(line, range.probeTime, [&post, this](std::uint8_t address, const LineScan::Answer& answer) {
        post([this, address, answer] { emit Found(address, answer); });
    });
    // A lost port answers for no address: the scan ends where it was lost, what it found kept.
    for (int address = range.first; address <= range.last && !stop.stop_requested() && line.Loss().empty();
         ++address) {
        post([this, address] { emit Probing(address); });
        scan.Probe(static_cast<std::uint8_t>(address));
    }
    line.ClosePort();
    if (!line.Loss().empty())
        return messagebox::Text(strings::PortLost) + u'\n' +
            messagebox::CauseLine(line.LossCause());
    return {};
}

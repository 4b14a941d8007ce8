#include "line/LineCompareRun.h"

#include <algorithm>
#include <utility>

#include "document/SettingDifferences.h"
#include "line/LineJob.h"
#include "line/MeterResultText.h"
#include "operations/Workers.h"
#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"

namespace {

// Each differing setting on a line of its own, the file's value before the meter's.
QString DifferenceLines(const std::vector<SettingDifference>& differences)
{
    QStringList lines;
    for (const SettingDifference& difference : differences)
        lines.append(messagebox::Text(strings::LineDifference)
                         .arg(QString::fromStdString(difference.name), QString::fromStdString(difference.left),
                              QString::fromStdString(difference.right)));
    return lines.join(u'\n');
}

}  // namespace

bool LineCompareRun::Start(std::unique_ptr<Cglt30_loaderDoc> file, const LinePort& port, const QList<int>& addresses)
{
    m_runner.Join();
    m_file = std::move(file);
    return StartLineJob(
        m_runner, this, [this, port, addresses](std::stop_token stop) { CompareEach(port, addresses, stop); },
        [this] { emit Ended(); });
}

// Runs on the runner's thread; every signal is emitted on the object's own.
void LineCompareRun::CompareEach(const LinePort& port, const QList<int>& addresses, const std::stop_token& stop)
{
    const auto post = [this](auto call) { QMetaObject::invokeMethod(this, call, Qt::QueuedConnection); };
    for (int address : addresses) {
        if (stop.stop_requested())
            return;
        post([this, address] { emit Reading(address); });
        Cglt30_loaderDoc meter;
        meter.Link().UsePort(port);
        meter.commAddress = address;
        meter.Link().SetStopToken(stop);
        meter.Link().SetProgressListener([this, address, &link = meter.Link(), post, told = -1]() mutable {
            const std::int32_t total = link.ProgressTotal();
            const int percent = total > 0 ? std::clamp(link.ProgressCount() * 100 / total, 0, 100) : 0;
            if (std::exchange(told, percent) != percent)
                post([this, address, percent] { emit MeterProgress(address, percent); });
        });
        const TransferStatus status = ReadWorker(meter);
        if (status == transfer::kStopped)
            return;  // a Read cut short tells nothing of the meter
        QString result = messagebox::Text(strings::LineUnread);
        QString details = MeterResultText(status, meter);
        if (status == transfer::kSuccess) {
            const std::vector<SettingDifference> differences = SettingDifferences(*m_file, meter);
            result = differences.empty() ? messagebox::Text(strings::LineSame)
                                         : messagebox::Text(strings::LineDiffering).arg(differences.size());
            details = DifferenceLines(differences);
        }
        post([this, address, result, details] { emit MeterCompared(address, result, details); });
    }
}

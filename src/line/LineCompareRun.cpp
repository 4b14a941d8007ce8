/*
 * Reads each meter of an address list on a background thread and compares its settings with those
 * of a file, turning every outcome into display text. Start keeps the file and gives CompareEach
 * to the runner. For each address CompareEach reads into a fresh document, takes the differences
 * from the file's document and posts the outcome as a queued signal. The job uses the file's
 * document without a lock, so it must stay in place for as long as a job runs.
 */
#include "line/LineCompareRun.h"

#include <algorithm>
#include <utility>

#include "document/ParameterList.h"
#include "document/SettingDifferences.h"
#include "line/LineJob.h"
#include "line/MeterResultText.h"
#include "operations/FieldValueText.h"
#include "operations/SettingLabel.h"
#include "operations/Workers.h"
#include "resources/StringTable.h"
#include "shell/MessageBoxes.h"

namespace {

// The setting as its view captions it; the key only where no view shows it.
QString Label(const Parameter& parameter)
{
    const std::string label = SettingLabel(parameter.name);
    return QString::fromStdString(label.empty() ? parameter.name : label);
}

QString Value(Cglt30_loaderDoc& doc, const Parameter& parameter)
{
    if (const std::optional<std::string> shown = FieldValueText(doc, parameter))
        return QString::fromStdString(*shown);
    // With no text to show for the value, the raw number goes into the message, so the difference
    // still tells what was held.
    return messagebox::Text(strings::LineValueOutsideList).arg(parameter.value(doc));
}

// Each differing setting on a line of its own, as the views show it, the file's value before the meter's.
QString DifferenceLines(const std::vector<const Parameter*>& differing, Cglt30_loaderDoc& file,
                        Cglt30_loaderDoc& meter)
{
    QStringList lines;
    for (const Parameter* parameter : differing)
        lines.append(messagebox::Text(strings::LineDifference)
                         .arg(Label(*parameter), Value(file, *parameter), Value(meter, *parameter)));
    // An empty list joins to an empty string, so a meter that matches the file gets empty details.
    return lines.join(u'\n');
}

}  // namespace

bool LineCompareRun::Start(std::unique_ptr<Cglt30_loaderDoc> file, const LinePort& port, const QList<int>& addresses)
{
    // An earlier job may still be using the old file, so it has to end before m_file is replaced.
    m_runner.Join();
    m_file = std::move(file);
    return StartLineJob(
        m_runner, this, [this, port, addresses](std::stop_token stop) { CompareEach(port, addresses, stop); },
        [this] { emit Ended(); });
}

// Runs on the runner's thread; every signal is emitted on the object's own.
void LineCompareRun::CompareEach(const LinePort& port, const QList<int>& addresses, const std::stop_token& stop)
{
    // The posted calls run later from the event loop, when the loop's locals may be gone, so they
    // capture copies.
    const auto post = [this](auto call) { QMetaObject::invokeMethod(this, call, Qt::QueuedConnection); };
    for (int address : addresses) {
        if (stop.stop_requested())
            return;
        post([this, address] { emit Reading(address); });
        Cglt30_loaderDoc meter;
        meter.Link().UsePort(port);
        meter.commAddress = address;
        meter.Link().SetStopToken(stop);
        // Starting `told` at -1 lets the first 0 percent through. After that only a changed whole
        // percent is posted: of 300 steps, 1 and 2 both give 0, and step 3 gives 1.
        meter.Link().SetProgressListener([this, address, &link = meter.Link(), post, told = -1]() mutable {
            const std::int32_t total = link.ProgressTotal();
            const int percent = total > 0 ? std::clamp(link.ProgressCount() * 100 / total, 0, 100) : 0;
            if (std::exchange(told, percent) != percent)
                post([this, address, percent] { emit MeterProgress(address, percent); });
        });
        const TransferStatus status = ReadWorker(meter);
        if (status == transfer::kStopped)
            return;  // a Read cut short tells nothing of the meter
        // The texts start out as those of a failed read, and only a successful one replaces them.
        QString result = messagebox::Text(strings::LineUnread);
        QString details = MeterResultText(status, meter);
        if (status == transfer::kSuccess) {
            const std::vector<const Parameter*> differing = DifferingParameters(*m_file, meter);
            result = differing.empty() ? messagebox::Text(strings::LineSame)
                                       : messagebox::Text(strings::LineDiffering).arg(differing.size());
            details = DifferenceLines(differing, *m_file, meter);
        }
        post([this, address, result, details] { emit MeterCompared(address, result, details); });
    }
}

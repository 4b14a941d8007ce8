/*
 * Writes one settings document to several meters in a background job and turns its events into
 * signals on this object's thread. Start builds one document per address, all on the settings'
 * port, and gives the job raw pointers to them. MeterPercent and ShareText read the progress
 * counters of those same documents.
 */
#include "line/LineWriteRun.h"

#include <algorithm>

#include "line/LineJob.h"
#include "line/MeterResultText.h"
#include "operations/ProgressShare.h"
#include "operations/LineWrite.h"

bool LineWriteRun::Start(std::unique_ptr<Cglt30_loaderDoc> settings, const QList<int>& addresses)
{
    // An earlier job holds raw pointers into m_meters and uses m_settings, so it has to end before
    // both are replaced.
    m_runner.Join();
    m_settings = std::move(settings);
    m_addresses = addresses;
    m_meters.clear();
    for (int address : addresses) {
        auto meter = std::make_unique<Cglt30_loaderDoc>(m_settings->deviceName);
        meter->Link().UsePort(m_settings->Link().Port());
        meter->Link().SetProgressListener(
            [this] { QMetaObject::invokeMethod(this, &LineWriteRun::Progressed, Qt::QueuedConnection); });
        meter->commAddress = address;
        m_meters.push_back(std::move(meter));
    }
    m_start = std::chrono::system_clock::now();
    std::vector<Cglt30_loaderDoc*> meters;
    for (const auto& meter : m_meters)
        meters.push_back(meter.get());
    // The text is made here, from the meter's document; only the address and the finished string
    // go into the queued call.
    const auto ended = [this, meters](std::size_t index) {
        const Cglt30_loaderDoc& meter = *meters[index];
        const QString result = MeterResultText(meter.transferStatus, meter);
        const int address = meter.commAddress;
        QMetaObject::invokeMethod(
            this, [this, address, result] { emit MeterEnded(address, result); }, Qt::QueuedConnection);
    };
    return StartLineJob(
        m_runner, this, [this, meters, ended](std::stop_token stop) { WriteToLine(*m_settings, meters, stop, ended); },
        [this] { emit Ended(); });
}

int LineWriteRun::MeterPercent(int index) const
{
    const Cglt30_loaderDoc& meter = *m_meters[static_cast<std::size_t>(index)];
    const std::int32_t total = meter.Link().ProgressTotal();
    // 50 of 200 gives 25; a total of 0 gives 0 instead of a division by zero.
    return total > 0 ? std::clamp(meter.Link().ProgressCount() * 100 / total, 0, 100) : 0;
}

std::string LineWriteRun::ShareText() const
{
    std::int64_t count = 0;
    std::int64_t total = 0;
    for (const auto& meter : m_meters) {
        count += meter->Link().ProgressCount();
        total += meter->Link().ProgressTotal();
    }
    return ProgressShareText(count, total, m_start, std::chrono::system_clock::now());
}

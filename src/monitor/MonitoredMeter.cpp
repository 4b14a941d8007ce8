/*
 * Reduces a settings document to the few values monitoring needs; WithDefaults takes them from a
 * default-constructed document and sets only address and name.
 */
#include "monitor/MonitoredMeter.h"

#include "document/Cglt30_loaderDoc.h"

namespace {

constexpr int kPowerAlarmMode = 5;

}  // namespace

MonitoredMeter MonitoredMeter::Of(const Cglt30_loaderDoc& document)
{
    return {document.commAddress, document.deviceName, document.Scale(),
            document.GetAlarmLimits(kPowerAlarmMode).decimals, document.co2Coefficient};
}

MonitoredMeter MonitoredMeter::WithDefaults(std::int32_t address, std::string name)
{
    // Built once, on the first call; callers get a changed copy.
    static const MonitoredMeter defaults = Of(Cglt30_loaderDoc());
    MonitoredMeter meter = defaults;
    meter.address = address;
    meter.name = std::move(name);
    return meter;
}

// The /metrics text of 300 meters on 10 lines written in the process, without
// HTTP (median and p99 of 500): as a scrape writes it, into the buffer of the
// scrape before, and from the collection's metric families by MetricsText.
//
//   vmr24-metrics-render-bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "metrics/MetricsText.h"
#include "metrics/SiteMetrics.h"
#include "monitor/MonitorSession.h"
#include "serial/traffic/LineTraffic.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fills one SiteMetrics with made-up readings, then times two ways of turning that same unchanged
// data into text. main adds each line under its name and records its meters' readings under that
// name, and Report then runs one renderer at a time to the end before the next starts.
constexpr int kLines = 10;
constexpr int kMetersPerLine = 30;
constexpr int kRenders = 500;

// The reading holds only a pointer to the meter, so the meter must outlive it. k sets the energy
// apart from meter to meter: k = 7 gives "1241.5".
MeterReading Reading(const MonitoredMeter& meter, int k)
{
    MeterReading reading;
    reading.meter = &meter;
    reading.ok = true;
    MonitorTexts& texts = reading.texts;
    texts.energy = std::to_string(1234 + k) + ".5";
    texts.activePower = "12.84";
    texts.reactivePower = "-1.25";
    texts.current = {"10.925", "10.821", "11.029"};
    texts.voltage = {"200.3", "200.5", "200.0"};
    texts.powerFactor = "0.97";
    texts.frequency = "50.0";
    return reading;
}

void Report(const char* how, const std::function<std::size_t()>& render)
{
    std::vector<double> times;
    std::size_t size = 0;
    for (int k = 0; k < kRenders; ++k) {
        const auto start = Clock::now();
        size = render();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // Sorting lets both figures be picked by index: of 500 times, the median is element 250 and
    // the p99 element 495, so four slower renders lie beyond it.
    std::sort(times.begin(), times.end());
    std::printf("/metrics text of %d meters, %zu bytes, %-25s median %.3f ms  p99 %.3f ms\n", kLines * kMetersPerLine,
                size, how, times[times.size() / 2], times[times.size() * 99 / 100]);
}

}  // namespace

int main()
{
    SiteMetrics metrics("0.1");
    // Held through pointers, so that the objects keep their addresses while the vectors grow.
    std::vector<std::unique_ptr<LineTraffic>> traffic;
    std::vector<std::unique_ptr<MonitoredMeter>> meters;
    for (int line = 0; line < kLines; ++line) {
        const std::string name = "tcp:127.0.0.1:" + std::to_string(40000 + line);
        traffic.push_back(std::make_unique<LineTraffic>());
        metrics.AddLine(name, *traffic.back(), std::chrono::milliseconds(60000));
        for (int address = 1; address <= kMetersPerLine; ++address) {
            meters.push_back(
                std::make_unique<MonitoredMeter>(MonitoredMeter::WithDefaults(address, "VMR24_" + std::to_string(address))));
            traffic.back()->Retrying(static_cast<std::uint8_t>(address));
            metrics.Record(name, Reading(*meters.back(), address), std::chrono::system_clock::now());
        }
    }
    std::string text;
    Report("as a scrape writes it", [&metrics, &text] {
        // The string outlives each render and clear() normally keeps its capacity, so later
        // renders need not grow it again.
        text.clear();
        metrics.AppendText(text, false);
        return text.size();
    });
    Report("from the metric families", [&metrics] { return MetricsText(metrics.Collect(), false).size(); });
    return 0;
}

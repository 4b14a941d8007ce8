/*
 * Keeps the latest reading of each meter and the state of each line behind one mutex, and gives
 * them out as metric families (Collect) or as finished text (AppendText). Record turns a reading's
 * decimal texts into samples and renders their lines at once, so AppendText mostly joins strings.
 * Both outputs draw on the same Visit functions, which keeps their samples alike. AddLine has to
 * come before Update for the same line; Record works without it, but a meter's exchange counters
 * appear only once its line is added under the same name. The private helpers take no lock and
 * rely on the public methods holding it.
 */
#include "metrics/SiteMetrics.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "metrics/MetricsText.h"
#include "monitor/MonitorSession.h"
#include "serial/traffic/LineTraffic.h"

namespace {

using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;

struct Family {
    const char* name;
    const char* help;
    MetricType type;
};

// These values index kReadingFamilies, a meter's rendered lines and the start of Collect's result,
// so a new family needs the same position here and in the table.
enum FamilyIndex : std::size_t { kEnergy, kActivePower, kReactivePower, kCurrent, kVoltage, kPowerFactor, kFrequency, kUp, kLastReading };

// In FamilyIndex order.
const Family kReadingFamilies[] = {
    {"vmr24_energy_joules_total", "Active energy as the meter counts it, in joules (kWh x 3.6e6)", MetricType::Counter},
    {"vmr24_active_power_watts", "Active power", MetricType::Gauge},
    {"vmr24_reactive_power_vars", "Reactive power, in var", MetricType::Gauge},
    {"vmr24_current_amperes", "Current of each phase", MetricType::Gauge},
    {"vmr24_voltage_volts", "Voltage of each phase", MetricType::Gauge},
    {"vmr24_power_factor", "Power factor", MetricType::Gauge},
    {"vmr24_frequency_hertz", "Line frequency", MetricType::Gauge},
    {"vmr24_up", "1 when the meter's last reading succeeded, else 0", MetricType::Gauge},
    {"vmr24_last_reading_timestamp_seconds", "Time of the meter's last good reading", MetricType::Gauge},
};

// The exchange counters of each meter, as its line's traffic counts them.
const struct {
    Family family;
    // Selects the counter to read from a meter's ExchangeCounters, so that one loop can serve the
    // whole table.
    std::uint64_t ExchangeCounters::*count;
} kExchangeFamilies[] = {
    {{"vmr24_requests_total", "Requests sent to the meter", MetricType::Counter}, &ExchangeCounters::requests},
    {{"vmr24_timeouts_total", "Requests the meter did not answer in time", MetricType::Counter},
     &ExchangeCounters::timeouts},
    {{"vmr24_damaged_replies_total", "Replies that came damaged", MetricType::Counter}, &ExchangeCounters::damaged},
    {{"vmr24_exceptions_total", "Requests the meter refused with an exception", MetricType::Counter},
     &ExchangeCounters::exceptions},
    {{"vmr24_retries_total", "Requests made again after no usable reply", MetricType::Counter},
     &ExchangeCounters::retries},
};

// LineValue switches on these values; a family added without a case there has no value for any
// line and so no samples.
enum LineFamilyIndex : std::size_t { kConnected, kReconnects, kCycle, kInterval };

// Each line's own series, in LineFamilyIndex order.
const Family kLineFamilies[] = {
    {"vmr24_line_connected",
     "1 from a meter's answer on the line until the line is lost or a whole cycle goes unanswered, else 0",
     MetricType::Gauge},
    {"vmr24_line_reconnects_total", "Times the line was opened anew after it was lost or fell silent",
     MetricType::Counter},
    {"vmr24_line_cycle_seconds", "Duration of the line's last whole polling cycle, the interval after it left out",
     MetricType::Gauge},
    {"vmr24_line_interval_seconds", "Interval asked between the line's polling cycles", MetricType::Gauge},
};

const Family kBuildInfo{"vmr24_build_info", "The version of vmr24ctl serving these metrics, in its label; always 1",
                        MetricType::Gauge};

constexpr std::int64_t kJoulesPerKilowattHour = 3'600'000;
constexpr std::int64_t kJoulesPerMegawattHour = 3'600'000'000;
constexpr std::int64_t kThousand = 1000;  // kW to W, kvar to var
const std::array<const char*, 3> kPhases{"R", "S", "T"};

// A decimal text times a whole factor, computed on the digits so that a value
// the meter gives in whole units of the factor stays exact: "1234.5" kWh is
// 4444200000 J. Nothing for what stands in for a number (LLLL, HHHH, ERROR).
std::optional<double> Scaled(const std::string& text, std::int64_t factor)
{
    // The text without its decimal point, while decimals counts the digits after it. "-0.25" with
    // factor 1000 leaves "-025" and 2, so whole is -25 and the result is -25000 / 100 = -250.
    std::string digits;
    // Stays -1 until a point is met, which is how a second point is told from the first: it falls
    // through to the digit check and the text is refused.
    int decimals = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        const bool digit = c >= '0' && c <= '9';
        // A minus counts only as the very first character; a plus, a blank or a letter makes the
        // whole text no number.
        if (!digit && !(c == '-' && i == 0))
            return std::nullopt;
        digits += c;
        if (digit && decimals >= 0)
            ++decimals;
    }
    std::int64_t whole = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), whole);
    // Catches what passed the character check but is no number, such as an empty text, "." or "-",
    // and digits too many for 64 bits.
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty() || digits == "-")
        return std::nullopt;
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    // Divides the limit rather than multiplying the value, since a signed overflow would be
    // undefined. With the factor 3600000 the largest whole let through is 2562047788015.
    if (whole > kLargest / factor || whole < -kLargest / factor)
        return std::nullopt;  // more digits than a meter's register holds
    // The factor is applied in integers and the power of ten divided out last, so the fraction is
    // not rounded before it is scaled. A text without a point still has decimals at -1, which max
    // turns into a division by 1.
    return static_cast<double>(whole * factor) / std::pow(10.0, std::max(decimals, 0));
}

std::vector<ClientMetric::Label> Labels(const std::string& line, std::int32_t address, const std::string& name,
                                        const std::string& phase = {})
{
    // An empty phase adds no label at all, so a meter-wide sample carries three labels and a
    // phase's sample four.
    std::vector<ClientMetric::Label> labels{{"address", std::to_string(address)}, {"line", line}, {"name", name}};
    if (!phase.empty())
        labels.push_back({"phase", phase});
    return labels;
}

MetricFamily MakeFamily(const Family& family) { return {family.name, family.help, family.type, {}}; }

// A ClientMetric has separate places for a counter's and a gauge's value; the one written has to
// match the family's type, or the sample would read as 0.
void SetValue(ClientMetric& metric, MetricType type, double value)
{
    (type == MetricType::Counter ? metric.counter.value : metric.gauge.value) = value;
}

// The family's header and what appendSamples writes; a family without
// samples is left out, as MetricsText leaves it.
void AppendFamily(std::string& text, const Family& family, bool openMetrics, const std::function<void()>& appendSamples)
{
    // The header is written before it is known whether samples follow. If the length has not grown
    // after it, the text is cut back to this point, which leaves the families before it untouched.
    const std::size_t start = text.size();
    AppendFamilyHeader(text, family.name, family.help, family.type, openMetrics);
    const std::size_t header = text.size();
    appendSamples();
    if (text.size() == header)
        text.resize(start);
}

}  // namespace

SiteMetrics::SiteMetrics(std::string version) : version_(std::move(version)) {}

void SiteMetrics::AddLine(const std::string& line, LineTraffic& traffic, std::chrono::milliseconds interval)
{
    std::string labels;
    // A line's labels do not change later, so they are rendered once here, before the lock is
    // taken.
    AppendLabels(labels, {{"line", line}});
    const std::lock_guard lock(mutex_);
    // Only the pointer to the traffic is kept: the traffic has to outlive the last Collect or
    // AppendText, which read its counters through it.
    lines_.push_back({line, &traffic, interval, {}, std::move(labels)});
}

void SiteMetrics::Update(const std::string& line, const LineCondition& condition)
{
    const std::lock_guard lock(mutex_);
    const auto found = std::ranges::find(lines_, line, &Line::name);
    if (found != lines_.end())
        found->condition = condition;
}

void SiteMetrics::Record(const std::string& line, const MeterReading& reading,
                         std::chrono::system_clock::time_point time)
{
    const std::lock_guard lock(mutex_);
    const Key key{line, reading.meter->address};
    // Creates the meter on its first reading, even a failed one, so that it shows up with vmr24_up
    // at 0.
    Meter& meter = meters_[key];
    meter.name = reading.meter->name;
    meter.up = reading.ok;
    if (!reading.ok) {
        // The vmr24_up line and perhaps the name have changed, so the text is made anew although
        // the values and their time stay.
        Render(key, meter);
        return;
    }
    meter.lastGood = std::chrono::duration<double>(time.time_since_epoch()).count();
    // Emptied before the new values come in, so a quantity whose text is no number this time goes
    // missing rather than keeping its old value beside the new timestamp.
    meter.values.clear();
    const MonitorTexts& texts = reading.texts;
    const auto add = [&meter](std::size_t family, const std::string& text, std::int64_t factor, const char* phase) {
        if (const auto value = Scaled(text, factor))
            meter.values.push_back({family, phase, *value});
    };
    // Unit 0 is taken as kWh and every other unit as MWh: "1.5" becomes 5400000 J or 5400000000 J.
    add(kEnergy, texts.energy, reading.unit == 0 ? kJoulesPerKilowattHour : kJoulesPerMegawattHour, "");
    add(kActivePower, texts.activePower, kThousand, "");
    add(kReactivePower, texts.reactivePower, kThousand, "");
    // Current and voltage alternate in values, which does no harm: Render and CollectReadings sort
    // the samples by their family index.
    for (std::size_t phase = 0; phase < kPhases.size(); ++phase) {
        add(kCurrent, texts.current[phase], 1, kPhases[phase]);
        add(kVoltage, texts.voltage[phase], 1, kPhases[phase]);
    }
    add(kPowerFactor, texts.powerFactor, 1, "");
    add(kFrequency, texts.frequency, 1, "");
    Render(key, meter);
}

void SiteMetrics::VisitSamples(const Meter& meter, const SampleVisitor& visit)
{
    visit(kUp, {}, meter.up ? 1 : 0);
    if (meter.lastGood == 0)
        return;  // never answered: no values, not zeros
    visit(kLastReading, {}, meter.lastGood);
    for (const Sample& sample : meter.values)
        visit(sample.family, sample.phase, sample.value);
}

void SiteMetrics::Render(const Key& key, Meter& meter)
{
    // AppendLabels adds to what is there, so the old label set has to go first.
    meter.labels.clear();
    AppendLabels(meter.labels, Labels(key.first, key.second, meter.name));
    // Gives every reading family an empty string, so AppendText can index all of them even for a
    // meter that never answered. It also drops the lines of the previous reading.
    meter.lines.assign(std::size(kReadingFamilies), {});
    VisitSamples(meter, [&key, &meter](std::size_t family, const std::string& phase, double value) {
        // Samples of one family collect in one string: the three phases of the current make three
        // lines here.
        std::string& text = meter.lines[family];
        text += kReadingFamilies[family].name;
        // Samples without a phase share the label set rendered above; those with one need a set of
        // their own.
        if (phase.empty())
            text += meter.labels;
        else
            AppendLabels(text, Labels(key.first, key.second, meter.name, phase));
        AppendValue(text, value);
    });
}

void SiteMetrics::AppendText(std::string& text, bool openMetrics) const
{
    // Held until the text is complete, so a scrape never sees a half-recorded reading; Record and
    // Update wait meanwhile.
    const std::lock_guard lock(mutex_);
    // Families form the outer loop and meters the inner one because the text format wants all
    // lines of a family together under its header.
    for (std::size_t family = 0; family < std::size(kReadingFamilies); ++family)
        AppendFamily(text, kReadingFamilies[family], openMetrics, [this, &text, family] {
            for (const auto& entry : meters_)
                text += entry.second.lines[family];
        });
    // Taken once for all the exchange families, so that a line's requests, timeouts and retries in
    // one scrape come from the same moment.
    const auto snapshots = Snapshots();
    for (const auto& exchange : kExchangeFamilies)
        AppendFamily(text, exchange.family, openMetrics, [this, &text, &snapshots, &exchange] {
            VisitExchanges(snapshots, exchange.count, [&text, &exchange](const Key&, const Meter& meter, double count) {
                text += exchange.family.name;
                text += meter.labels;
                AppendValue(text, count);
            });
        });
    for (std::size_t family = 0; family < std::size(kLineFamilies); ++family)
        AppendFamily(text, kLineFamilies[family], openMetrics, [this, &text, family] {
            VisitLines(family, [&text, family](const Line& line, double value) {
                text += kLineFamilies[family].name;
                text += line.labels;
                AppendValue(text, value);
            });
        });
    AppendFamily(text, kBuildInfo, openMetrics, [this, &text] {
        text += kBuildInfo.name;
        AppendLabels(text, {{"version", version_}});
        AppendValue(text, 1);
    });
    AppendEnd(text, openMetrics);
}

std::vector<MetricFamily> SiteMetrics::Collect() const
{
    std::vector<MetricFamily> families;
    const std::lock_guard lock(mutex_);
    // Has to come first: it addresses the families by FamilyIndex from the start of the vector,
    // which must still be empty.
    CollectReadings(families);
    CollectExchanges(families);
    CollectLines(families);
    CollectBuildInfo(families);
    return families;
}

void SiteMetrics::CollectReadings(std::vector<MetricFamily>& families) const
{
    // All families are added before any sample, so that families[family] is the one the index
    // means. One without samples stays in the list with no metrics.
    for (const Family& family : kReadingFamilies)
        families.push_back(MakeFamily(family));
    for (const auto& [key, meter] : meters_)
        VisitSamples(meter, [&families, &key, &meter](std::size_t family, const std::string& phase, double value) {
            ClientMetric metric;
            metric.label = Labels(key.first, key.second, meter.name, phase);
            SetValue(metric, families[family].type, value);
            families[family].metric.push_back(std::move(metric));
        });
}

std::vector<SiteMetrics::LineSnapshot> SiteMetrics::Snapshots() const
{
    std::vector<LineSnapshot> snapshots;
    for (const Line& line : lines_)
        snapshots.push_back({line.name, line.traffic->Snapshot()});
    return snapshots;
}

void SiteMetrics::VisitExchanges(const std::vector<LineSnapshot>& snapshots, std::uint64_t ExchangeCounters::*count,
                                 const ExchangeVisitor& visit) const
{
    // Goes from the counted addresses to the recorded meters, not the other way round, so a meter
    // without traffic on an added line gets no exchange sample rather than a 0.
    for (const auto& [line, statistics] : snapshots)
        for (const auto& [address, counters] : statistics.meters) {
            const auto meter = meters_.find({line, address});
            if (meter != meters_.end())  // else a broadcast, or a meter of no reading
                visit(meter->first, meter->second, static_cast<double>(counters.*count));
        }
}

void SiteMetrics::CollectExchanges(std::vector<MetricFamily>& families) const
{
    const auto snapshots = Snapshots();
    for (const auto& exchange : kExchangeFamilies) {
        MetricFamily family = MakeFamily(exchange.family);
        VisitExchanges(snapshots, exchange.count, [&family](const Key& key, const Meter& meter, double count) {
            ClientMetric metric;
            metric.label = Labels(key.first, key.second, meter.name);
            // Written straight to the counter because every entry of kExchangeFamilies is of type
            // Counter.
            metric.counter.value = count;
            family.metric.push_back(std::move(metric));
        });
        families.push_back(std::move(family));
    }
}

std::optional<double> SiteMetrics::LineValue(std::size_t family, const Line& line)
{
    const LineCondition& condition = line.condition;
    switch (family) {
    case kConnected:
        return condition.connected ? 1 : 0;
    case kReconnects:
        return static_cast<double>(condition.reopenings);
    case kCycle:
        // The count is passed on unconverted, so lastCycle has to be in seconds for the family's
        // name to hold.
        return condition.lastCycle ? std::optional(condition.lastCycle->count()) : std::nullopt;
    case kInterval:
        // Converted to fractional seconds: 1500 ms gives 1.5, where whole seconds would lose the
        // half.
        return std::chrono::duration<double>(line.interval).count();
    default:
        return std::nullopt;
    }
}

void SiteMetrics::VisitLines(std::size_t family, const LineVisitor& visit) const
{
    // A missing value skips the line for this family only; its other series still appear.
    for (const Line& line : lines_)
        if (const auto value = LineValue(family, line))
            visit(line, *value);
}

void SiteMetrics::CollectLines(std::vector<MetricFamily>& families) const
{
    // Each family is filled before it is added, so unlike the readings it does not depend on what
    // the vector already holds.
    for (std::size_t index = 0; index < std::size(kLineFamilies); ++index) {
        MetricFamily family = MakeFamily(kLineFamilies[index]);
        VisitLines(index, [&family](const Line& line, double value) {
            ClientMetric metric;
            metric.label = {{"line", line.name}};
            SetValue(metric, family.type, value);
            family.metric.push_back(std::move(metric));
        });
        families.push_back(std::move(family));
    }
}

void SiteMetrics::CollectBuildInfo(std::vector<MetricFamily>& families) const
{
    MetricFamily family = MakeFamily(kBuildInfo);
    ClientMetric metric;
    metric.label = {{"version", version_}};
    // The value carries nothing; the version is in the label, and the constant 1 lets a query join
    // it to other series by multiplication.
    metric.gauge.value = 1;
    family.metric.push_back(std::move(metric));
    families.push_back(std::move(family));
}

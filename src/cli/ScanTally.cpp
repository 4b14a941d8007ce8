/*
 * Counts a scan's answers by kind, collects the addresses of the meters among them, and turns both
 * into the closing text.
 */
#include "cli/ScanTally.h"

#include "operations/AddressListText.h"

namespace cli {

namespace {

using Kind = LineScan::Answer::Kind;

struct KindName {
    Kind kind;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {Kind::Status, "status"},
    {Kind::Logging, "logging"},
    {Kind::Exception, "exception"},
    {Kind::Unusable, "something answered"},
};

}  // namespace

void ScanTally::Count(std::uint8_t address, const LineScan::Answer& answer)
{
    ++answered_;
    ++kinds_.at(static_cast<std::size_t>(answer.kind));
    late_ += answer.late ? 1 : 0;
    // Exceptions and unusable answers are counted as answered but stay out of the meter list.
    if (answer.kind == Kind::Status || answer.kind == Kind::Logging)
        meters_.push_back(address);
}

std::string ScanTally::MeterList() const { return AddressListText(meters_); }

std::string ScanTally::Summary() const
{
    // Kinds with no answers are printed too: "3 status, 0 logging, 1 exception, 0 something
    // answered".
    std::string counts;
    for (const KindName& k : kKindNames)
        counts += (counts.empty() ? "" : ", ") + std::to_string(kinds_.at(static_cast<std::size_t>(k.kind))) + " " +
            k.name;
    const std::string late = late_ > 0 ? " (" + std::to_string(late_) + " late)" : "";
    return "\nmeters: " + MeterList() + "\n" + std::to_string(answered_) + " answered: " + counts + late + "\n";
}

}  // namespace cli

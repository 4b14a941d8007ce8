#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VirtualMeterLine.h"
#include "document/Cglt30_loaderDoc.h"
#include "serial/exchange/SerialLine.h"
#include "serial/exchange/comm.h"

// Documents on a line of virtual meters: their connection, their sleeps and
// the line's time all run on the line's virtual clock.
class VirtualRun {
public:
    VirtualRun(std::uint32_t seed, LineFaultRates rates, const std::vector<std::uint8_t>& addresses = {1},
               LogShape log = {})
        : meters_(seed, rates, addresses, std::move(log)),
          line_([this](std::string_view) { return meters_.Transport(); }), link_(line_)
    {}

    VirtualMeterLine& Meters() { return meters_; }
    LineTraffic& Traffic() { return line_.Traffic(); }
    // As a meter that refuses runs of registers is read: one register at a time.
    void ReadSingly(std::uint8_t address) { line_.NoteRefusesRuns(address); }
    std::unique_ptr<Cglt30_loaderDoc> Document(std::uint8_t address)
    {
        auto doc = std::make_unique<Cglt30_loaderDoc>(
            "meter", std::to_string(address),
            DocumentClock([this](int ms) { meters_.Sleep(ms); }, [] { return std::time_t{0}; }));
        doc->Link().UseConnection(link_);
        doc->Link().SetTrace(false);
        return doc;
    }

private:
    VirtualMeterLine meters_;  // outlives the line, whose transport is its
    SerialLine line_;
    comm link_;
};

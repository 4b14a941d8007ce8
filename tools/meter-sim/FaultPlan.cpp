/*
 * Decides for each request whether it is to be spoiled, and how. Register rules are tried in the
 * order they were added, and the random rules get their draws only when none of them matches. The
 * chosen fault is a copy, so settling its spread leaves the rule as it was.
 */
#include "FaultPlan.h"

void FaultPlan::AddRegisterFault(std::uint8_t meter, std::uint16_t reg, Fault fault, int count)
{
    registerFaults_.push_back({meter, reg, fault, count});
}

void FaultPlan::AddRandomFault(double probability, Fault fault) { randomFaults_.push_back({probability, fault}); }

std::optional<Fault> FaultPlan::FaultFor(std::uint8_t meter, std::uint16_t first, int count)
{
    std::optional<Fault> fault = Pick(meter, first, count);
    if (fault && fault->spread > 0) {
        // Both ends are possible: parameter 100 with spread 50 gives 100 to 150.
        fault->parameter += std::uniform_int_distribution<int>(0, fault->spread)(random_);
        fault->spread = 0;
    }
    return fault;
}

std::optional<Fault> FaultPlan::Pick(std::uint8_t meter, std::uint16_t first, int count)
{
    for (RegisterFault& rule : registerFaults_) {
        const bool touched = rule.reg >= first && rule.reg < first + count;
        const bool ofMeter = rule.meter == kEveryMeter || rule.meter == meter;
        if (!touched || !ofMeter || rule.remaining == 0)
            continue;
        if (rule.remaining != kEveryRequest)
            --rule.remaining;
        return rule.fault;
    }
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    for (const RandomFault& rule : randomFaults_) {
        // Each rule draws afresh, so two rules at 0.1 strike at rates of 0.1 and 0.09.
        if (draw(random_) < rule.probability)
            return rule.fault;
    }
    return std::nullopt;
}

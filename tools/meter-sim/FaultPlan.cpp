#include "FaultPlan.h"

void FaultPlan::AddRegisterFault(std::uint16_t reg, Fault fault, int count)
{
    registerFaults_.push_back({reg, fault, count});
}

void FaultPlan::AddRandomFault(double probability, Fault fault) { randomFaults_.push_back({probability, fault}); }

std::optional<Fault> FaultPlan::FaultFor(std::uint16_t first, int count)
{
    std::optional<Fault> fault = Pick(first, count);
    if (fault && fault->spread > 0) {
        fault->parameter += std::uniform_int_distribution<int>(0, fault->spread)(random_);
        fault->spread = 0;
    }
    return fault;
}

std::optional<Fault> FaultPlan::Pick(std::uint16_t first, int count)
{
    for (RegisterFault& rule : registerFaults_) {
        const bool touched = rule.reg >= first && rule.reg < first + count;
        if (!touched || rule.remaining == 0)
            continue;
        if (rule.remaining != kEveryRequest)
            --rule.remaining;
        return rule.fault;
    }
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    for (const RandomFault& rule : randomFaults_) {
        if (draw(random_) < rule.probability)
            return rule.fault;
    }
    return std::nullopt;
}

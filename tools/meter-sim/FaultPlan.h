#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

// How a request is mishandled on purpose.
enum class FaultKind {
    Silent,      // the request is lost: no reply, nothing applied
    Exception,   // refused with the exception code in `parameter`
    Short,       // the reply loses two data bytes
    BadCrc,      // the reply's CRC is damaged
    WrongSlave,  // the reply carries another slave address
    Delay,       // the reply leaves `parameter` ms late
    Noise,       // garbage bytes precede the reply
    Oversize,    // a reply longer than any receive buffer
    Duplicate,   // the reply goes out twice, the second time `parameter` ms after the first
};

struct Fault {
    FaultKind kind = FaultKind::Silent;
    int parameter = 0;
    int spread = 0;  // a delay or a duplicate's gap is drawn from parameter .. parameter + spread
};

// Faults for chosen registers of every meter or of one (all requests or only
// the first few) and faults that strike any request at a rate, drawn from a
// seeded generator so that a run can be repeated.
class FaultPlan {
public:
    static constexpr int kEveryRequest = -1;
    static constexpr std::uint8_t kEveryMeter = 0;

    void AddRegisterFault(std::uint8_t meter, std::uint16_t reg, Fault fault, int count);
    void AddRandomFault(double probability, Fault fault);
    void Seed(std::uint32_t seed) { random_.seed(seed); }

    // The fault for a request to the meter touching registers first .. first + count - 1;
    // a counted register fault is used up by it.
    std::optional<Fault> FaultFor(std::uint8_t meter, std::uint16_t first, int count);

private:
    std::optional<Fault> Pick(std::uint8_t meter, std::uint16_t first, int count);

    struct RegisterFault {
        std::uint8_t meter;
        std::uint16_t reg;
        Fault fault;
        int remaining;
    };
    struct RandomFault {
        double probability;
        Fault fault;
    };

    std::vector<RegisterFault> registerFaults_;
    std::vector<RandomFault> randomFaults_;
    std::mt19937 random_{1};
};

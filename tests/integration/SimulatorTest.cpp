// The real comm against vmr24-sim over a pseudo-terminal.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "PrivateWorkingDirectory.h"
#include "SimulatorProcess.h"
#include "serial/comm.h"

namespace {

constexpr std::uint8_t kSlave = 1;

class SimulatorTest : public testing::Test {
protected:
    // Starts the simulator and opens port 0 (115200 bit/s, 8N1) on it.
    void Start(const std::vector<std::string>& arguments = {})
    {
        sim_.emplace(arguments);
        ASSERT_TRUE(port_.OpenPort(0, 0, 1, 0, 1, true));
    }

    void TearDown() override { port_.ClosePort(); }

    TransferStatus Read(std::uint16_t reg, std::int32_t& value, std::uint8_t slave = kSlave)
    {
        return port_.ReadRegisters(slave, reg, &value, 0);
    }

    std::int32_t ReadValue(std::uint16_t reg, std::uint8_t slave = kSlave)
    {
        std::int32_t value = 0x7A7A7A7A;
        EXPECT_EQ(Read(reg, value, slave), 0u) << "register " << std::hex << reg;
        return value;
    }

    TransferStatus Write(std::uint16_t reg, std::int32_t value, std::uint8_t slave = kSlave)
    {
        return port_.WriteRegister(slave, reg, value);
    }

    PrivateWorkingDirectory workingDirectory_;
    std::optional<SimulatorProcess> sim_;
    comm port_;
};

TEST_F(SimulatorTest, SettingsAnswerWithTheirDefaults)
{
    Start();
    struct Default {
        std::uint16_t reg;
        std::int32_t value;
    };
    const Default defaults[] = {{0x0111, 1},    {0x0112, 1},     {0x0113, 0},      {0x0114, 0},    {0x0115, 3},
                                {0x0116, 0},    {0x0117, 5000},  {0x0118, -15},    {0x011A, -15},  {0x0611, 0},
                                {0x0700, 8},    {0x0500, 0},     {0x0505, 0},      {0x0582, 0},    {0x0640, 0},
                                {0x0643, 2011}, {0x0644, 257},   {0x0646, 2011},   {0x064A, 2000}, {0x0110, 0}};
    for (const Default& d : defaults)
        EXPECT_EQ(ReadValue(d.reg), d.value) << "register " << std::hex << d.reg;
}

TEST_F(SimulatorTest, ReadBackAreaMirrorsTheSettingArea)
{
    Start();
    ASSERT_EQ(Write(0x0701, 4), 0u);
    ASSERT_EQ(Write(0x0709, 12345), 0u);
    ASSERT_EQ(Write(0x070C, -7), 0u);
    EXPECT_EQ(ReadValue(0x0111), 4);
    EXPECT_EQ(ReadValue(0x0117), 12345);
    EXPECT_EQ(ReadValue(0x011A), -7);
}

TEST_F(SimulatorTest, RecordsEveryRequestInOrder)
{
    Start({"--fault", "0x0500:silent"});
    std::int32_t value = 0;
    Write(0x0999, 1);
    Read(0x0500, value);
    Read(0x0110, value, 9);
    EXPECT_EQ(sim_->Requests(), (std::vector<RecordedRequest>{{1, 6, 0x0999, 1, true},
                                                               {1, 3, 0x0500, 1, false},
                                                               {9, 3, 0x0110, 1, false}}));
}

struct FaultCase {
    const char* fault;
    bool write;
    TransferStatus expected;
};

class InjectedFault : public SimulatorTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(InjectedFault, GivesTheTransferStatusOfTheCommLayer)
{
    const FaultCase& c = GetParam();
    Start({"--fault", std::string("0x0611:") + c.fault});
    std::int32_t value = 0;
    EXPECT_EQ(c.write ? Write(0x0611, 1) : Read(0x0611, value), c.expected) << c.fault;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InjectedFault,
    testing::Values(FaultCase{"silent", false, 0xFFFFFFFF}, FaultCase{"silent", true, 0xFFFF0611},
                    FaultCase{"exception=2", false, 0x00020611}, FaultCase{"exception=4", true, 0x00040611}));

}  // namespace

#pragma once
#include <chrono>
#include <string>

struct MeterReading;

// One reading in the InfluxDB line protocol, for Telegraf and InfluxDB:
//   vmr24,address=1,line=/dev/ttyUSB0,name=VMR24_1 energy_kwh=1234.5,...,up=1i 1700000000123456789
// The fields hold the texts the CSV rows show, as numbers; a current or voltage
// out of the meter's range has none, and a failed reading only up=0i.
std::string InfluxLine(const std::string& line, const MeterReading& reading,
                       std::chrono::system_clock::time_point time);

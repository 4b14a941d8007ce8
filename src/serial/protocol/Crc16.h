#pragma once
#include <cstdint>

// Modbus CRC-16 over first..last inclusive (reflected 0xA001, start 0xFFFF).
std::uint16_t Crc16(const std::uint8_t* first, const std::uint8_t* last);

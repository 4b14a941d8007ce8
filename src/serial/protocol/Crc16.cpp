#include "serial/protocol/Crc16.h"

std::uint16_t Crc16(const std::uint8_t* first, const std::uint8_t* last)
{
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t* p = first; p <= last; ++p) {
        crc ^= *p;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

#pragma once

// Framing of the serial line in plain units.
struct LineSettings {
    enum class Parity { None, Even, Odd };

    int speed = 9600;  // bit/s
    int dataBits = 8;  // 7 or 8
    Parity parity = Parity::None;
    int stopBits = 2;  // 1 or 2

    // Bits on the wire per character: start bit, data, parity, stop bits.
    int BitsPerCharacter() const { return 1 + dataBits + (parity == Parity::None ? 0 : 1) + stopBits; }
};

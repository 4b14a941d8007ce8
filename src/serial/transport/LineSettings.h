#pragma once

// Framing of the serial line in plain units, and what the adapter on it does.
struct LineSettings {
    enum class Parity { None, Even, Odd };
    // Whether the adapter hands back every byte it sends (some USB to RS-485
    // ones do): known to the user, or learnt from the first read.
    enum class Echo { Auto, On, Off };

    int speed = 9600;  // bit/s
    int dataBits = 8;  // 7 or 8
    Parity parity = Parity::None;
    int stopBits = 2;  // 1 or 2
    Echo echo = Echo::Auto;

    // Bits on the wire per character: start bit, data, parity, stop bits.
    int BitsPerCharacter() const { return 1 + dataBits + (parity == Parity::None ? 0 : 1) + stopBits; }
};

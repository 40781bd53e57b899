// The bit layout of the pager's two settings bytes.
//   E_Vibration:   bit 0 vibration motor, bit 1 buzzer loud, bit 2 LEDs,
//                  bit 3 buzzer silent (neither loud nor silent: off).
//   Konfiguration: bit 0 reception while charging, bit 1 stay on after.
#pragma once

#include <cstdint>

enum BuzzerItem { kBuzzerLoud = 0, kBuzzerSilent = 1, kBuzzerOff = 2 };

constexpr uint8_t kBitVibration = 0x01;
constexpr uint8_t kBitBuzzerLoud = 0x02;
constexpr uint8_t kBitLeds = 0x04;
constexpr uint8_t kBitBuzzerSilent = 0x08;

constexpr uint8_t kBitReceiveWhileCharging = 0x01;
constexpr uint8_t kBitStayOnAfterCharging = 0x02;

// Loud wins when both buzzer bits are set.
inline int BuzzerItemFromByte(uint8_t eVibration)
{
    if (eVibration & kBitBuzzerLoud) return kBuzzerLoud;
    if (eVibration & kBitBuzzerSilent) return kBuzzerSilent;
    return kBuzzerOff;
}

// The buzzer choice's own rule: loud or silent set their bit, any other
// item neither; bits 0, 2 and 4..7 stay.
inline uint8_t WithBuzzerItem(uint8_t eVibration, int item)
{
    uint8_t byte = eVibration & 0xF5;
    if (item == kBuzzerLoud) byte |= kBitBuzzerLoud;
    else if (item == kBuzzerSilent) byte |= kBitBuzzerSilent;
    return byte;
}

inline uint8_t WithBit(uint8_t byte, uint8_t bit, bool on)
{
    return on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

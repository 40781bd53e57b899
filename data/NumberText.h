// Numbers read from text the way the C library reads them (atoi, strtol base
// 16 over two characters), but defined for any input: values wrap instead of
// overflowing, the locale plays no part, and nothing reads past `end`.
#pragma once

#include <cstddef>
#include <cstdint>

namespace numtext {

// White space as atoi and strtol skip it in the C locale.
inline bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of one hexadecimal digit, or -1.
inline int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// atoi over [begin, end): white space, a sign, decimal digits up to the
// first non-digit; 0 when there are none. Wraps modulo 2^32.
unsigned DecimalWrapped(const char* begin, const char* end);

// strtol base 16 over the two-character text {high, low}, low 8 bits.
// Blanks, a sign and hex digits are all that fit; "0x" reads as 0 because
// no digit follows the prefix.
uint8_t HexPair(char high, char low);

}  // namespace numtext

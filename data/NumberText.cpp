/*
 * Reads atoi-style decimals and two-character base-16 pairs within given bounds, both through one
 * skipper of blanks and a sign. Unsigned arithmetic makes any digit count wrap instead of
 * overflowing.
 */
#include "data/NumberText.h"

namespace numtext {

namespace {

// Skips white space and a sign; true when the sign was '-'.
bool SkipSpaceAndSign(const char*& p, const char* end)
{
    while (p < end && IsCSpace(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    return negative;
}

}  // namespace

unsigned DecimalWrapped(const char* begin, const char* end)
{
    const char* p = begin;
    const bool negative = SkipSpaceAndSign(p, end);
    unsigned value = 0;
    for (; p < end && IsDigit(*p); ++p) value = value * 10u + static_cast<unsigned>(*p - '0');
    // Negation wraps modulo 2^32, so "-5" gives 2^32 - 5.
    return negative ? 0u - value : value;
}

uint8_t HexPair(char high, char low)
{
    const char text[2] = {high, low};
    const char* p = text;
    const char* const end = text + 2;
    const bool negative = SkipSpaceAndSign(p, end);
    unsigned value = 0;
    for (; p < end && HexDigit(*p) >= 0; ++p) value = value * 16u + static_cast<unsigned>(HexDigit(*p));
    if (negative) value = 0u - value;
    // With a sign only one digit fits: "-1" gives 0u - 1, whose low byte is 0xFF.
    return static_cast<uint8_t>(value & 0xFF);
}

}  // namespace numtext

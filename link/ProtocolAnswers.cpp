// Reading the pager's answers and formatting commands with a variable part.
// Every reader walks the answer one character at a time and stops at its
// NUL, so a short or odd answer can never make it read past the text.
#include "link/Protocol.h"

#include "data/NumberText.h"

#include <cstdio>
#include <cstring>

namespace proto {

namespace {

constexpr size_t kTextMax = 26;       // characters of a slot's message text
constexpr size_t kNameMax = 45;       // pager-name bytes that fit one command
constexpr size_t kAddressDigits = 32; // two hex digits for each of 16 bytes
constexpr size_t kReportText = kReportLength - 1;  // data bytes of one report

// The character `n` places on from `p`, or NUL when the text ends before.
char CharAt(const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i] == '\0') return '\0';
    return p[n];
}

// True when at least `n` characters follow `p` (p[0] .. p[n-1]).
bool HasChars(const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i] == '\0') return false;
    return true;
}

// "Above the blank" as the pager's signed-char comparison sees it: 0x21..0x7F.
bool AboveBlank(char c)
{
    return static_cast<signed char>(c) > 0x20;
}

using numtext::IsDigit;

// atoi of the one-character text `c`.
int SingleCharValue(char c)
{
    return IsDigit(c) ? c - '0' : 0;
}

// 32 hex digits and the type from `p` inside `text`, when at least 32
// characters follow it; the type is the character after them, or 0 when the
// text ends there (a slot whose type is 0: its NUL ends the text). A text
// that fills a report's 64 data bytes came without a NUL, so one that ends
// right after the digits lost its type, which is not guessed. Otherwise
// false and nothing written.
bool ReadAddress(const char* text, const char* p, uint8_t address[16], uint8_t* type)
{
    if (!HasChars(p, kAddressDigits)) return false;
    if (p[kAddressDigits] == '\0' && std::strlen(text) >= kReportText) return false;
    for (size_t k = 0; k < 16; ++k) address[k] = HexPair(p[2 * k], p[2 * k + 1]);
    *type = static_cast<uint8_t>(p[kAddressDigits]);
    return true;
}

}  // namespace

const char* AfterColon(const char* answer)
{
    const char* colon = std::strchr(answer, ':');
    return colon ? colon + 1 : answer + std::strlen(answer);
}

std::string PagerName(const char* answer)
{
    const char* p = AfterColon(answer);
    // The first character after the colon is a separator, whatever it is;
    // but an answer that ends at the colon has no name at all.
    if (*p == '\0') return std::string();
    ++p;
    size_t length = 0;
    while (p[length] != '\0' && p[length] != '\r') ++length;
    return std::string(p, length);
}

int DebugValue(const char* answer)
{
    const char c = *AfterColon(answer);
    return AboveBlank(c) ? SingleCharValue(c) : 0;
}

int SingleDigitValue(const char* answer)
{
    return SingleCharValue(*AfterColon(answer));
}

bool EVibrationAccepted(const char* answer)
{
    return Contains(answer, kKeyEVibration) && AboveBlank(EVibrationThirdChar(answer));
}

uint8_t EVibrationValue(const char* answer)
{
    // Wraps instead of overflowing; the low 8 bits come out as atoi would
    // give them for any number that fits an int.
    const char* p = AfterColon(answer);
    return static_cast<uint8_t>(numtext::DecimalWrapped(p, p + std::strlen(p)) & 0xFFu);
}

char EVibrationThirdChar(const char* answer)
{
    return CharAt(AfterColon(answer), 2);
}

bool SlotText(const char* answer, char* text)
{
    if (!Contains(answer, kKeyPosColon) || !Contains(answer, kKeyEnde)) return false;
    std::memset(text, 0, kTextMax + 1);
    const char* marker = std::strstr(answer, "Text:");
    if (!marker) return true;
    const char* start = marker + 5;
    // The end is the first 0x03 of the whole answer, which may lie anywhere.
    const char* end = std::strchr(answer, '\x03');
    if (!end || end <= start) return true;
    size_t length = static_cast<size_t>(end - start);
    if (length > kTextMax) length = kTextMax;
    std::memcpy(text, start, length);
    text[length] = '\0';
    return true;
}

bool SlotAddress(const char* answer, uint8_t address[16], uint8_t* type)
{
    if (!Contains(answer, kKeyPosColon) || !Contains(answer, kKeyEnde)) return false;
    const char* marker = std::strchr(answer, '\x03');
    if (!marker) return false;
    return ReadAddress(answer, marker + 1, address, type);
}

bool LearnReport(const char* report, uint8_t address[16], uint8_t* type)
{
    if (!Contains(report, kKeyEmpfangen) || !Contains(report, kKeyAdresse)) return false;
    // "Adresse:" guarantees a colon; the digits follow the first one.
    return ReadAddress(report, std::strchr(report, ':') + 1, address, type);
}

uint8_t HexPair(char high, char low)
{
    return numtext::HexPair(high, low);
}

void SlotReadTextCommand(char* out, size_t size, unsigned slot)
{
    std::snprintf(out, size, ">LeseT:%u", slot);
}

void SlotReadAddressCommand(char* out, size_t size, unsigned slot)
{
    std::snprintf(out, size, ">LeseA:%u", slot);
}

void SlotTextCommand(char* out, size_t size, unsigned slot, const char* text)
{
    std::snprintf(out, size, ">SetzeT:%u %c%.26s%c Ende", slot, '\x02', text, '\x03');
}

void SlotAddressCommand(char* out, size_t size, unsigned slot,
                        const uint8_t address[16], uint8_t type)
{
    // A type of 0 puts a NUL after the digits: the command then ends there,
    // which is what a slot cleared by the program sends.
    const uint8_t* a = address;
    std::snprintf(out, size,
                  ">SetzeA:%u %c%02X%02X%02X%02X%02X%02X%02X%02X"
                  "%02X%02X%02X%02X%02X%02X%02X%02X%c Ende",
                  slot, '\x03', a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9],
                  a[10], a[11], a[12], a[13], a[14], a[15], type);
}

void EVibrationCommand(char* out, size_t size, uint8_t value)
{
    std::snprintf(out, size, ">Setze E_Vibration:%03i", static_cast<int>(value));
}

void KonfigurationCommand(char* out, size_t size, uint8_t value)
{
    std::snprintf(out, size, ">Setze Konfiguration:%i", static_cast<int>(value));
}

void PagerNameCommand(char* out, size_t size, const std::string& name)
{
    // 18 characters of prefix and 45 of name fill a report's 63.
    static_assert(sizeof(">Setze Adresstext:") - 1 + kNameMax == kMaxCommandLength,
                  "the pager-name command must fit one report");
    std::snprintf(out, size, ">Setze Adresstext:%.45s", name.c_str());
}

}  // namespace proto

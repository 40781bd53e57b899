#include "data/PagFormat.h"

#include "data/NumberText.h"

#include <cstring>

namespace pag {

namespace {

const char kLineEnd[] = "\r\n";

using numtext::HexPair;

bool AllHexDigits(const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (numtext::HexDigit(p[i]) < 0) return false;
    return true;
}

// Keys in the order in which a piece is searched for them.
struct KeyName {
    Key key;
    const char* text;
    size_t length;
};
const KeyName kKeys[] = {
    {Key::Pagername, kKeyPagername, sizeof kKeyPagername - 1},
    {Key::Summer, kKeySummer, sizeof kKeySummer - 1},
    {Key::Batterie, kKeyBatterie, sizeof kKeyBatterie - 1},
    {Key::LEmpfang, kKeyLEmpfang, sizeof kKeyLEmpfang - 1},
    {Key::Sprache, kKeySprache, sizeof kKeySprache - 1},
    {Key::Eintrag, kKeyEintrag, sizeof kKeyEintrag - 1},
};

bool Contains(const char* data, size_t size, const char* key, size_t keyLength)
{
    if (keyLength > size) return false;
    for (size_t i = 0; i + keyLength <= size; ++i)
        if (std::memcmp(data + i, key, keyLength) == 0) return true;
    return false;
}

char FirstChar(const std::string& value)
{
    return value.empty() ? '\0' : value[0];
}

void AppendHex(std::string& out, const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
}

void ReadAddress(const char* digits, uint8_t address[kAddressBytes])
{
    for (size_t k = 0; k < kAddressBytes; ++k)
        address[k] = HexPair(digits[2 * k], digits[2 * k + 1]);
}

}  // namespace

std::string SettingsLines(const Settings& settings)
{
    char number[16];
    std::string out;
    out += kKeyPagername;
    out += UpToNul(settings.pagerName);
    out += kLineEnd;

    std::snprintf(number, sizeof number, "%i", int(settings.eVibration));
    out += kKeySummer;
    out += number;
    out += kLineEnd;

    out += kKeyBatterie;
    out += settings.battery ? '1' : '0';
    out += kLineEnd;

    out += kKeyLEmpfang;
    out += char('0' + (settings.receiveWhileCharging ? 1 : 0) + (settings.stayOnAfterCharging ? 2 : 0));
    out += kLineEnd;

    out += kKeySprache;
    out += settings.english ? '1' : '0';
    out += kLineEnd;
    return out;
}

std::string EntryLine(unsigned slot, const Entry& entry)
{
    char head[32];
    std::snprintf(head, sizeof head, "Eintrag:%03u ", slot);
    std::string out = head;
    const std::string text = UpToNul(entry.text);
    out.append(text, 0, kMaxEntryText);
    out += '\t';
    AppendHex(out, entry.address, kAddressBytes);
    out += static_cast<char>(entry.type);
    out += kLineEnd;
    return out;
}

std::string FileBytes(const Settings& settings, const Entry* entries, size_t count)
{
    std::string out = SettingsLines(settings);
    for (size_t slot = 0; slot < count; ++slot) out += EntryLine(unsigned(slot), entries[slot]);
    return out;
}

size_t PieceLength(const char* data, size_t size)
{
    const size_t limit = size < kPieceSize ? size : kPieceSize;
    const void* lf = std::memchr(data, '\n', limit);
    return lf ? size_t(static_cast<const char*>(lf) - data) + 1 : limit;
}

size_t ReadPiece(std::FILE* file, char* piece)
{
    size_t length = 0;
    while (length < kPieceSize) {
        const int c = std::getc(file);
        if (c == EOF) break;
        piece[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    piece[length] = '\0';
    return length;
}

Key KeyOf(const char* piece, size_t length)
{
    for (const KeyName& k : kKeys)
        if (length >= k.length && std::memcmp(piece, k.text, k.length) == 0) return k.key;
    for (const KeyName& k : kKeys)
        if (Contains(piece, length, k.text, k.length)) return k.key;
    return Key::None;
}

std::string ValueOf(const char* piece, size_t length)
{
    const void* colon = std::memchr(piece, ':', length);
    if (!colon) return std::string();
    const size_t start = size_t(static_cast<const char*>(colon) - piece) + 1;
    size_t end = length;
    if (end > start && piece[end - 1] == '\n') {
        --end;
        if (end > start && piece[end - 1] == '\r') --end;
    }
    return std::string(piece + start, end - start);
}

std::string EchoText(const char* piece, size_t length)
{
    const void* nul = std::memchr(piece, '\0', length);
    return std::string(piece, nul ? size_t(static_cast<const char*>(nul) - piece) : length);
}

std::string UpToNul(const std::string& value)
{
    return EchoText(value.data(), value.size());
}

uint8_t SummerBits(const std::string& value)
{
    // Only the low four bits are kept, so the number may wrap freely.
    return static_cast<uint8_t>(numtext::DecimalWrapped(value.data(), value.data() + value.size()) & 0x0F);
}

bool BatteryOn(const std::string& value)
{
    return FirstChar(value) == '1';
}

unsigned ChargingBits(const std::string& value)
{
    const char c = FirstChar(value);
    return (c >= '1' && c <= '3') ? unsigned(c - '0') : 0u;
}

bool English(const std::string& value)
{
    return FirstChar(value) != '0';
}

ParsedEntry ParseEntryValue(const std::string& value)
{
    ParsedEntry result;
    const char* v = value.data();
    const size_t n = value.size();

    // Where the address TAB stands, and whether a type byte follows the digits.
    size_t tab = std::string::npos;
    bool hasType = false;
    if (n >= kAddressDigits + 2 && v[n - kAddressDigits - 2] == '\t' &&
        AllHexDigits(v + n - kAddressDigits - 1, kAddressDigits)) {
        tab = n - kAddressDigits - 2;
        hasType = true;
    } else if (n >= kAddressDigits + 1 && v[n - kAddressDigits - 1] == '\t' &&
               AllHexDigits(v + n - kAddressDigits, kAddressDigits)) {
        tab = n - kAddressDigits - 1;
    } else {
        // Not the writer's shape: take the first TAB and what follows it.
        tab = value.find('\t');
        if (tab == std::string::npos || n - tab - 1 < kAddressDigits) return result;
        hasType = n - tab - 1 > kAddressDigits;
    }

    const size_t blank = value.find(' ');
    if (blank == std::string::npos || blank >= tab) return result;
    const size_t textLength = tab - blank - 1;
    if (textLength > kMaxEntryText) return result;

    result.accepted = true;
    result.entry.text.assign(v + blank + 1, textLength);
    ReadAddress(v + tab + 1, result.entry.address);
    result.entry.type = hasType ? static_cast<uint8_t>(v[tab + 1 + kAddressDigits]) : 0;
    return result;
}

}  // namespace pag

#include "data/PagFormat.h"

#include "data/NumberText.h"
#include "data/SettingsBits.h"

#include <algorithm>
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

// A LF inside a name or text would end its line early. A blank keeps the
// words apart and the length as it was. True when there was one.
bool BlankLineFeeds(std::string& bytes)
{
    bool found = false;
    for (char& c : bytes) {
        if (c != '\n') continue;
        c = ' ';
        found = true;
    }
    return found;
}

void AddChange(std::vector<WriteChange>* changes, WriteChange::Kind kind, unsigned slot = 0, size_t length = 0)
{
    if (changes) changes->push_back(WriteChange{kind, slot, length});
}

}  // namespace

std::string ChangeNote(const WriteChange& change)
{
    char note[96];
    switch (change.kind) {
    case WriteChange::Kind::NameLineFeed:
        std::snprintf(note, sizeof note, "Saved: line feed in the pager name written as a blank");
        break;
    case WriteChange::Kind::NameCut:
        std::snprintf(note, sizeof note, "Saved: pager name of %zu bytes cut to its first %zu", change.length,
                      kMaxPagerName);
        break;
    case WriteChange::Kind::TextLineFeed:
        std::snprintf(note, sizeof note, "Saved: line feed in the text of slot %u written as a blank",
                      change.slot + 1);
        break;
    case WriteChange::Kind::TypeLineFeed:
        std::snprintf(note, sizeof note, "Saved: type line feed of slot %u written as 0", change.slot + 1);
        break;
    }
    return note;
}

std::string SettingsLines(const Settings& settings, std::vector<WriteChange>* changes)
{
    std::string name = UpToNul(settings.pagerName);
    if (name.size() > kMaxPagerName) {
        AddChange(changes, WriteChange::Kind::NameCut, 0, name.size());
        name.resize(kMaxPagerName);
    }
    if (BlankLineFeeds(name)) AddChange(changes, WriteChange::Kind::NameLineFeed);

    char number[16];
    std::string out;
    out += kKeyPagername;
    out += name;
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

std::string EntryLine(unsigned slot, const Entry& entry, std::vector<WriteChange>* changes)
{
    std::string text = UpToNul(entry.text).substr(0, kMaxEntryText);
    if (BlankLineFeeds(text)) AddChange(changes, WriteChange::Kind::TextLineFeed, slot);
    uint8_t type = entry.type;
    if (type == '\n') {
        type = 0;
        AddChange(changes, WriteChange::Kind::TypeLineFeed, slot);
    }

    char head[32];
    std::snprintf(head, sizeof head, "Eintrag:%03u ", slot);
    std::string out = head;
    out += text;
    out += '\t';
    AppendHex(out, entry.address, kAddressBytes);
    out += static_cast<char>(type);
    out += kLineEnd;
    return out;
}

FileImage FileBytes(const Settings& settings, const Entry* entries, size_t count)
{
    FileImage image;
    image.bytes = SettingsLines(settings, &image.changes);
    for (size_t slot = 0; slot < count; ++slot)
        image.bytes += EntryLine(unsigned(slot), entries[slot], &image.changes);
    return image;
}

size_t PieceLength(const char* data, size_t size)
{
    const size_t limit = size < kPieceSize ? size : kPieceSize;
    const void* lf = std::memchr(data, '\n', limit);
    return lf ? size_t(static_cast<const char*>(lf) - data) + 1 : limit;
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

namespace {

const char* BuzzerMarker(int item)
{
    switch (item) {
    case kBuzzerLoud: return "SUMMER LAUT\n";
    case kBuzzerSilent: return "SUMMER LEISE\n";
    default: return "SUMMER AUS\n";
    }
}

void LogMarker(FileRead& read, const char* text)
{
    read.log.push_back(LogLine{LogLine::Kind::Marker, text});
}

// An entry line fills the next slot, accepted or not, and logs the count.
void TakeEntry(FileRead& read, const std::string& value)
{
    if (read.entryCount >= read.entries.size()) return;
    ParsedEntry parsed = ParseEntryValue(value);
    if (parsed.accepted) {
        // A slot's text ends at its first NUL.
        parsed.entry.text = UpToNul(parsed.entry.text);
        read.entries[read.entryCount] = parsed.entry;
    }
    ++read.entryCount;
    char count[16];
    std::snprintf(count, sizeof count, "TN:%u\n", read.entryCount);
    read.log.push_back(LogLine{LogLine::Kind::Count, count});
}

// The one way from a line to what it sets: its echo, its effect, its
// markers. False at a line without a key, which ends the reading.
bool TakeLine(FileRead& read, const char* piece, size_t length, Key key)
{
    ++read.lines;
    read.log.push_back(LogLine{LogLine::Kind::Echo, EchoText(piece, length)});
    const std::string value = ValueOf(piece, length);
    switch (key) {
    case Key::None:
        read.stop = Stop::UnknownLine;
        return false;
    case Key::Pagername:
        read.pagerName = UpToNul(value);
        LogMarker(read, "PAGERNAME\n");
        break;
    case Key::Summer:
        read.eVibration = SummerBits(value);
        LogMarker(read, BuzzerMarker(BuzzerItemFromByte(*read.eVibration)));
        LogMarker(read, "SUMMER\n");
        break;
    case Key::Batterie:
        read.battery = BatteryOn(value);
        if (!*read.battery) LogMarker(read, "BATTERIE\n");
        break;
    case Key::LEmpfang:
        read.charging = ChargingBits(value);
        LogMarker(read, "LEMPFANG\n");
        break;
    case Key::Sprache:
        read.english = English(value);
        LogMarker(read, "SPRACHE\n");
        break;
    case Key::Eintrag:
        TakeEntry(read, value);
        break;
    }
    return true;
}

FileRead StartReading(unsigned slotCount)
{
    FileRead read;
    read.entries.resize(slotCount);
    return read;
}

// A piece without a LF that holds a CR other than the CR of a CR LF: lines
// ended by CR alone, which the pieces cannot split. The value of its first
// key would run on over the lines after it, so nothing of it is taken. A CR
// at its very end is a line end when the LF follows in the next piece, and
// the end of a file's last line when no piece follows (`next` null).
bool HoldsLoneCr(const char* piece, size_t length, const char* next)
{
    if (std::memchr(piece, '\r', length - 1)) return true;
    return piece[length - 1] == '\r' && next && *next != '\n';
}

}  // namespace

FileRead ReadFile(std::FILE* file, unsigned slotCount)
{
    // One byte past the bound tells a file that is too large from one that
    // fills it exactly, without a size that a pipe or a device has not got.
    std::string bytes;
    while (bytes.size() <= kMaxFileBytes) {
        const size_t at = bytes.size();
        const size_t want = std::min<size_t>(64 * 1024, kMaxFileBytes + 1 - at);
        bytes.resize(at + want);
        const size_t got = std::fread(&bytes[at], 1, want, file);
        bytes.resize(at + got);
        if (got < want) break;
    }
    FileRead read = ReadBytes(bytes, slotCount);
    // A read error (a directory, a failing disk) must not pass for the end
    // of the file; a line it cut short is no reason of its own.
    if (std::ferror(file)) read.stop = Stop::ReadError;
    return read;
}

FileRead ReadBytes(const std::string& bytes, unsigned slotCount)
{
    FileRead read = StartReading(slotCount);
    if (bytes.size() > kMaxFileBytes) {
        read.stop = Stop::TooLarge;
        return read;
    }
    bool insideLine = false;  // the piece before was cut inside its line
    for (size_t pos = 0; pos < bytes.size();) {
        const char* piece = bytes.data() + pos;
        const size_t length = PieceLength(piece, bytes.size() - pos);
        pos += length;
        // Shorter than kPieceSize, a piece ends in LF or at the end.
        const bool noLineFeed = piece[length - 1] != '\n';
        const bool cut = pos < bytes.size() && noLineFeed;
        // The rest of a line is no line: whatever key it holds stands in
        // the middle of a value.
        const bool noLine =
            insideLine || (noLineFeed && HoldsLoneCr(piece, length, cut ? bytes.data() + pos : nullptr));
        if (!TakeLine(read, piece, length, noLine ? Key::None : KeyOf(piece, length))) break;
        insideLine = cut;
    }
    return read;
}

bool ArmsWrite(const FileRead& read)
{
    if (read.stop != Stop::EndOfFile) return false;
    for (const std::optional<Entry>& entry : read.entries)
        if (entry) return true;
    return false;
}

}  // namespace pag

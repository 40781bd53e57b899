// The .pag file format: the writer, and the one reader of a whole file,
// which gives the settings, the slots' entries and the RX log lines that the
// file opens to (FileRead). No window, no toolkit: the handlers in
// ui/PagFiles.cpp move data between these functions, the file dialogs and
// the controls.
//
// A file is single-byte text, every line ended by CR LF:
//   Pagername:<name>
//   Summer:<E_Vibration byte in decimal>
//   Batterie:<0|1>
//   LEmpfang:<0..3>          bit 0 receive while charging, bit 1 stay on
//   Sprache:<0|1>            0 German, 1 English
//   Eintrag:NNN <text>\t<32 upper-case hex digits><type byte>   (one per slot)
// The type byte is written as it is, NUL included. A LF, which would end
// its line early, and a name too long for the reader are written as the
// nearest value that reads back (WriteChange). The reader opens files of at
// most kMaxFileBytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace pag {

inline constexpr char kKeyPagername[] = "Pagername:";
inline constexpr char kKeySummer[] = "Summer:";
inline constexpr char kKeyBatterie[] = "Batterie:";
inline constexpr char kKeyLEmpfang[] = "LEmpfang:";
inline constexpr char kKeySprache[] = "Sprache:";
inline constexpr char kKeyEintrag[] = "Eintrag:";

// The reader takes a file in pieces of at most this many bytes; a piece
// ends after LF or when it is full, so a longer line reads as several.
constexpr size_t kPieceSize = 511;
// So a line ended by CR LF reads as one piece only with at most this many
// bytes before its CR.
constexpr size_t kMaxLineBytes = kPieceSize - 2;
// The longest pager name whose line reads back whole.
constexpr size_t kMaxPagerName = kMaxLineBytes - (sizeof kKeyPagername - 1);
// The largest file the reader opens: more than ten times the largest file
// the writer makes (about 5 KB). Every line read is echoed into the RX log,
// which keeps it for the rest of the session, so a larger file would cost
// the window far more memory than it can be worth.
constexpr size_t kMaxFileBytes = 64 * 1024;
constexpr size_t kMaxEntryText = 26;
constexpr size_t kAddressBytes = 16;
constexpr size_t kAddressDigits = 2 * kAddressBytes;

struct Settings {
    std::string pagerName;  // bytes, as the file holds them
    uint8_t eVibration = 0;
    bool battery = false;
    bool receiveWhileCharging = false;
    bool stayOnAfterCharging = false;
    bool english = false;
};

struct Entry {
    std::string text;  // at most kMaxEntryText bytes are written
    uint8_t address[kAddressBytes] = {};
    uint8_t type = 0;
};

// ---- Writing ----

// A byte that the writer could not write as it stands, because the line
// would no longer read back as one line, and what it wrote instead: the
// nearest value that reads back without touching any other line.
//   NameLineFeed, TextLineFeed: a LF became a blank.
//   TypeLineFeed: a type byte LF became 0, what the reader makes of a line
//                 that ends right after the address.
//   NameCut:      a name over kMaxPagerName bytes kept its first ones.
struct WriteChange {
    enum class Kind { NameLineFeed, NameCut, TextLineFeed, TypeLineFeed };
    Kind kind;
    unsigned slot = 0;  // TextLineFeed, TypeLineFeed
    size_t length = 0;  // NameCut: the name's length before the cut
};

// A short log line saying what a change did; slots counted from 1.
std::string ChangeNote(const WriteChange& change);

// The five settings lines, each ended by CR LF. The name is written up to
// its first NUL. Changes, if any, are added to `changes` when it is given.
std::string SettingsLines(const Settings& settings, std::vector<WriteChange>* changes = nullptr);

// One entry line, "Eintrag:%03u " + text + TAB + 32 digits + type + CR LF.
// The text is written up to its first NUL, at most kMaxEntryText bytes.
std::string EntryLine(unsigned slot, const Entry& entry, std::vector<WriteChange>* changes = nullptr);

// A whole file: the settings lines, then one entry line per slot
// 0..count-1, and what had to be changed to write them.
struct FileImage {
    std::string bytes;
    std::vector<WriteChange> changes;
};
FileImage FileBytes(const Settings& settings, const Entry* entries, size_t count);

// ---- Reading ----

enum class Key { None, Pagername, Summer, Batterie, LEmpfang, Sprache, Eintrag };

// Length of the piece at the start of `data`: up to and including the first
// LF, at most kPieceSize bytes, 0 only when `size` is 0.
size_t PieceLength(const char* data, size_t size);

// The key a piece stands for. A piece that starts with a key is that key's
// line, whatever its text holds; any other piece is searched anywhere for
// the keys in the fixed order Pagername, Summer, Batterie, LEmpfang,
// Sprache, Eintrag, and the first found decides.
Key KeyOf(const char* piece, size_t length);

// The bytes after the piece's first colon, without a final LF and the CR
// right before it. Empty when there is no colon.
std::string ValueOf(const char* piece, size_t length);

// What the RX log shows of a piece: its bytes up to the first NUL.
std::string EchoText(const char* piece, size_t length);

// Bytes up to the first NUL: what a C text of the value holds.
std::string UpToNul(const std::string& value);

// "Summer:": the value as a decimal number read the way atoi does (leading
// white space, a sign, digits up to the first non-digit; 0 without digits),
// its low four bits. Defined for any number of digits.
uint8_t SummerBits(const std::string& value);

// "Batterie:": on when the value's first character is '1'.
bool BatteryOn(const std::string& value);

// "LEmpfang:": '1', '2' or '3' as the first character give those bits
// (bit 0 receive while charging, bit 1 stay on); anything else gives 0.
unsigned ChargingBits(const std::string& value);

// "Sprache:": German only when the first character is '0'; an empty value
// is English.
bool English(const std::string& value);

struct ParsedEntry {
    bool accepted = false;
    Entry entry;
};

// The value of an "Eintrag:" line. The address and type stand at fixed
// places from the end (TAB, 32 hex digits, the type byte; or TAB and 32
// digits with type 0), so a TAB in the text cannot move them. The text is
// the bytes between the first blank and that TAB. A value that fits neither
// form is read from its first TAB: 32 characters, then the type if any.
// Not accepted: no blank before the address TAB, a text over 26 bytes, no
// TAB, or fewer than 32 characters after it.
ParsedEntry ParseEntryValue(const std::string& value);

// ---- Reading a whole file ----

// Why the reading ended.
enum class Stop {
    EndOfFile,    // every line was read
    UnknownLine,  // a line without a key, or a piece that cannot be read as
                  // a line; the lines before it took effect
    ReadError,    // the file could not be read to its end
    TooLarge,     // over kMaxFileBytes: nothing was read
};

// One append to the RX log, its line end included: a line as read
// (EchoText), the marker texts a line logs after it, and the entry count.
struct LogLine {
    enum class Kind { Echo, Marker, Count };
    Kind kind;
    std::string text;
};

// What a file opens to, read line by line as the window applies it.
struct FileRead {
    // The settings some line set, each the last such line's value.
    std::optional<std::string> pagerName;  // up to its first NUL
    std::optional<uint8_t> eVibration;     // SummerBits
    std::optional<bool> battery;
    std::optional<unsigned> charging;      // ChargingBits
    std::optional<bool> english;
    // One per slot: the entry accepted into it. Entry lines fill the slots
    // 0, 1, ... in file order (the number in the line is not read), whether
    // accepted or not; lines past the last slot are only echoed.
    std::vector<std::optional<Entry>> entries;
    unsigned entryCount = 0;
    std::vector<LogLine> log;
    Stop stop = Stop::EndOfFile;
    size_t lines = 0;  // lines read; at UnknownLine the last is that line
};

// Reads `file` from where it stands, for `slotCount` slots: at most
// kMaxFileBytes + 1 bytes of it are taken into memory, then read as
// ReadBytes reads them; a read error ends the reading as well.
FileRead ReadFile(std::FILE* file, unsigned slotCount);

// The same for a file's bytes (which cannot fail to be read). More than
// kMaxFileBytes give TooLarge and nothing else: no log, no setting, no entry.
// Otherwise the pieces are read in order until the end, a line without a
// key, or a piece that is no line of its own, which stops the reading just
// as a line without a key does:
//   - a piece that starts inside a line (the one before was cut at
//     kPieceSize bytes without a LF);
//   - a piece without a LF that holds a CR before its last byte, or a cut
//     piece that ends in a CR which no LF follows: lines ended by CR alone,
//     which pieces cannot split.
// A last line without a line end, or ended by a CR alone, is read as it
// stands. Every line the writer makes ends in CR LF within one piece, so
// its files read whole.
FileRead ReadBytes(const std::string& bytes, unsigned slotCount);

// A file stands for data entered, and so lets the next write to the pager
// go without asking, only when it was read to its end and brought at least
// one entry into the table: a broken file, or one of settings alone, holds
// nothing of the pager's slots.
bool ArmsWrite(const FileRead& read);

}  // namespace pag

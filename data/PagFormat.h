// The .pag file format: a line writer and a line reader over plain bytes.
// No window, no toolkit: the handlers in ui/PagFiles.cpp move data between
// these functions, the file dialogs and the controls.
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
// nearest value that reads back (WriteChange).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// Reads the next piece of `file` into `piece` (kPieceSize + 1 bytes; it is
// NUL-terminated after the piece for convenience only: the piece itself may
// hold NULs, so the length returned is the only measure). 0 at end of file.
size_t ReadPiece(std::FILE* file, char* piece);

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

// ---- Reading a file line by line ----

// What one piece of a file sets. The window moves these values into its
// table and controls; ReadImage moves them into a plain configuration.
struct LineEffect {
    Key key = Key::None;    // None: the reading ends at this piece
    std::string pagerName;  // Pagername: the value up to its first NUL
    uint8_t eVibration = 0; // Summer: SummerBits
    bool battery = false;   // Batterie
    unsigned charging = 0;  // LEmpfang: ChargingBits
    bool english = false;   // Sprache
    // Eintrag: `counted` unless the line came after the last slot (the
    // window then logs the new count); `accepted` when `entry` replaces
    // slot `slot`.
    bool counted = false;
    bool accepted = false;
    unsigned slot = 0;
    Entry entry;

    // A settings line, or an entry accepted into a slot.
    bool TookEffect() const;
};

// The lines of one file, in order. Entry lines fill the slots 0, 1, ... in
// file order (the number in the line is not read); lines past the last of
// `slotCount` slots are not counted.
class LineReader {
public:
    explicit LineReader(unsigned slotCount) : m_slotCount(slotCount) {}
    LineEffect Read(const char* piece, size_t length);
    unsigned EntryCount() const { return m_entryCount; }

private:
    unsigned m_slotCount;
    unsigned m_entryCount = 0;
};

// A whole file image read as the window reads a file, into `settings` and
// `entries` (`count` slots): what a file opens to, without a window.
struct ImageRead {
    bool aborted = false;     // a piece without a key ended the reading
    bool tookEffect = false;  // some line took effect
    size_t pieces = 0;        // pieces handled, the one that aborted included
    unsigned entryCount = 0;
};
ImageRead ReadImage(const std::string& bytes, Settings& settings, Entry* entries, size_t count);

}  // namespace pag

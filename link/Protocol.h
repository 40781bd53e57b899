// The pager's text protocol: command texts, report framing and the reading
// of answers. Pure functions over byte strings, so they can be tested and
// fuzzed without a window or a device. Answers are NUL-terminated texts of
// at most 64 characters; nothing here reads past an answer's NUL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace proto {

// Fixed command texts.
inline constexpr char kPoll[] = "Poll!";
inline constexpr char kVersionQuery[] = ">@";
inline constexpr char kBootloader[] = ">Bootloader";
inline constexpr char kListAdresstext[] = ">List Adresstext";
inline constexpr char kListDebug[] = ">List Debug";
inline constexpr char kListEVibration[] = ">List E_Vibration";
inline constexpr char kListKonfiguration[] = ">List Konfiguration";
inline constexpr char kListSprache[] = ">List Sprache";
inline constexpr char kSetDebugOn[] = ">Setze Debug:001";
inline constexpr char kSetDebugOff[] = ">Setze Debug:000";
inline constexpr char kSetGerman[] = ">Setze deutsch\n";
inline constexpr char kSetEnglish[] = ">Setze englisch\n";
inline constexpr char kLearnModeOn[] = ">Setze Lernmodus:1";
inline constexpr char kLearnModeOff[] = ">Setze Lernmodus:0";

// Key words looked for in answers.
inline constexpr char kTakenOver[] = "uebernommen";
inline constexpr char kKeyAdresstext[] = "Adresstext";
inline constexpr char kKeyDebug[] = "Debug";
inline constexpr char kKeyEVibration[] = "E_Vibration";
inline constexpr char kKeyKonfiguration[] = "Konfiguration";
inline constexpr char kKeySprache[] = "Sprache";
inline constexpr char kKeyPos[] = "Pos";
inline constexpr char kKeyPosColon[] = "Pos:";
inline constexpr char kKeyEnde[] = "Ende";
inline constexpr char kKeySetzeAdresstext[] = "Setze Adresstext";
inline constexpr char kKeyLernmodus[] = "Lernmodus";
inline constexpr char kKeyLernmodusOff[] = "Lernmodus : 0";
inline constexpr char kKeyEmpfangen[] = "empfangen";
inline constexpr char kKeyAdresse[] = "Adresse:";

constexpr size_t kReportLength = 65;     // report number and 64 data bytes
constexpr size_t kMaxCommandLength = 63; // a command and its NUL fill the data bytes

// True when `key` stands anywhere in `answer`.
bool Contains(const char* answer, const char* key);

// Frames `text` as an output report: byte 0 the report number 0, then the
// text and its NUL. Bytes after the NUL are left as earlier reports left
// them. A text over kMaxCommandLength characters is cut there. Returns the
// number of text bytes framed.
size_t FrameReport(unsigned char report[kReportLength], const char* text);

// Copies the text of an input report (up to its first NUL, at most 64
// characters) into `answer` (at least 65 bytes) and terminates it.
void CopyAnswer(char* answer, const unsigned char* report, size_t reportLength);

// ">@": the version code 20..25 for the last of "V2.0".."V2.5" found, or
// `current` when none is.
uint8_t FirmwareVersion(const char* answer, uint8_t current);

// The text after the first colon, or the empty text at the answer's end when
// it has no colon: positions "after the colon" count from there.
const char* AfterColon(const char* answer);

// ">List Adresstext": the bytes from the second character after the colon
// up to the first CR or the end of the answer.
std::string PagerName(const char* answer);

// ">List Debug": the first character after the colon converted alone when
// it is above the blank as a signed char, else 0.
int DebugValue(const char* answer);

// ">List Konfiguration", ">List Sprache": the first character after the
// colon converted alone as atoi would (a non-digit or nothing gives 0).
int SingleDigitValue(const char* answer);

// ">List E_Vibration" is accepted when it holds "E_Vibration" and its third
// character after the colon exists and is above the blank as a signed char.
bool EVibrationAccepted(const char* answer);
// The decimal number that starts right after the colon (as atoi reads it),
// its low 8 bits. Defined for any length of digits.
uint8_t EVibrationValue(const char* answer);
// The third character after the colon, or NUL when the answer ends before.
char EVibrationThirdChar(const char* answer);

// ">LeseT:%u": false when the answer lacks "Pos:" or "Ende" (the slot keeps
// its text). Otherwise true, with `text` (at least 27 bytes) holding the
// characters after the first "Text:" up to the first 0x03 of the answer, at
// most 26 of them; empty when there is no "Text:", no 0x03, or the 0x03 does
// not come after the character right after "Text:".
bool SlotText(const char* answer, char* text);

// ">LeseA:%u": true when the answer holds "Pos:", "Ende" and a 0x03 with at
// least 32 characters after it: the 32 hex digits (pairs read as strtol base
// 16 reads them, low 8 bits), then the type, which is the character after
// them or 0 when the answer ends there (a slot cleared by the tool sends and
// keeps type 0, whose NUL ends the answer). An answer of 64 characters came
// without a NUL: ending right after the digits, its type was cut off and it
// fails. Otherwise false and nothing written.
bool SlotAddress(const char* answer, uint8_t address[16], uint8_t* type);

// The learn report: true when it holds "empfangen" and "Adresse:" and at
// least 32 characters follow its first colon; digits, type and a type cut
// off as for SlotAddress, so a type of 0 is the same in every path.
bool LearnReport(const char* report, uint8_t address[16], uint8_t* type);

// One address byte from two characters, as strtol base 16 reads the
// two-character text, low 8 bits.
uint8_t HexPair(char high, char low);

// Command texts with a variable part, written into `out` (at least 96 bytes)
// with bounded formatting.
void SlotReadTextCommand(char* out, size_t size, unsigned slot);     // ">LeseT:%u"
void SlotReadAddressCommand(char* out, size_t size, unsigned slot);  // ">LeseA:%u"
// ">SetzeT:%u %c%s%c Ende" with 0x02 and 0x03 around the text (at most 26).
void SlotTextCommand(char* out, size_t size, unsigned slot, const char* text);
// ">SetzeA:%u %c<32 upper-case hex digits>%c Ende" with 0x03 and the type;
// a type of 0 ends the text right after the digits.
void SlotAddressCommand(char* out, size_t size, unsigned slot,
                        const uint8_t address[16], uint8_t type);
void EVibrationCommand(char* out, size_t size, uint8_t value);     // ">Setze E_Vibration:%03i"
void KonfigurationCommand(char* out, size_t size, uint8_t value);  // ">Setze Konfiguration:%i"
// ">Setze Adresstext:%s" with at most the first 45 bytes of the name.
void PagerNameCommand(char* out, size_t size, const std::string& name);

}  // namespace proto

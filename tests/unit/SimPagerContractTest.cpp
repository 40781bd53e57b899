// The simulated pager's contract: what the tool relies on of the real pager,
// checked through the hidapi C API alone. The small readers here are written
// from the pager's answer layout (key words, the first colon, the first 0x03,
// 32 hexadecimal digits and the type), not taken from the tool, so that the
// simulator cannot pass by agreeing with the tool's own assumptions.
// sim:: is used only to set the pager up and to look into its memory.

#include "tests/sim/SimPager.h"

#include <hidapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks the simulated pager through the hidapi calls alone, with sim:: calls used only to set its
// state, queue reports and read its memory back. Link holds one nonblocking hid_device and turns
// each command into a 65-byte report whose single 64-byte answer it collects. The readers below
// pull values out of those answers, and the Expect helpers compare them with the values stored
// through sim::. Every test resets the shared simulator state first and again at the end, and
// plugs it in before opening. The protocol tests run once for each of the two wordings.
constexpr unsigned short kVendorId = 0x20A0;
constexpr unsigned short kProductId = 0x4102;
// Write always sends this many bytes, and ReadOnce hands hid_read a buffer of this size, but a
// proper answer returns only kDataLength.
constexpr int kReportLength = 65;    // report number 0 and 64 data bytes
constexpr int kDataLength = 64;
// Exchange gives up after this long and records a failure.
constexpr int kAnswerWaitMs = 2500;  // as long as the tool waits for an answer
// Added to an expected delay as the upper bound for WaitForReport, so only an answer that arrives
// too early fails the timing checks.
constexpr int kLateSlackMs = 3000;   // generous: a busy machine only makes things later
// ReadOnce fills its buffer with this byte before each read, so any byte past the returned length
// that differs from it shows that hid_read wrote there.
constexpr unsigned char kUnwritten = 0xEE;

using Address = std::array<uint8_t, 16>;
using Clock = std::chrono::steady_clock;

// Microseconds rather than milliseconds, so that the checks comparing against delayMs * 1000 do
// not let an answer that is up to a millisecond early pass after truncation.
long long MicrosecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

bool Contains(const std::string& text, const std::string& word)
{
    return text.find(word) != std::string::npos;
}

// Printable form of a protocol text for failure messages.
std::string Show(const std::string& text)
{
    // The backslash itself is escaped as well, so a literal "\x03" in a text cannot be mistaken
    // for the byte 0x03; for example, the bytes 'A', 0x03 and '\\' are shown as "A\x03\x5C".
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    return shown;
}

// Reads exactly 16 bytes and writes uppercase pairs, so kAscending becomes
// "00112233445566778899AABBCCDDEEFF". Tests compare these strings instead of raw arrays so that
// failures print readable digits.
std::string HexDigits(const uint8_t* bytes)
{
    std::string digits;
    for (int i = 0; i < 16; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        digits += pair;
    }
    return digits;
}

std::string HexDigits(const Address& address) { return HexDigits(address.data()); }

// Accepts digits of either case and returns -1 for any other character, which AddressAt treats as
// "no address here".
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// ---- readers of the pager's answers ----

// The k-th character after the first colon (k from 1); -1 when the answer
// has no colon or ends before that position.
int CharAfterColon(const std::string& answer, size_t k)
{
    // Example: for "Debug:1" the colon is at index 5, and with k = 1 the check 6 >= 7 is false, so
    // '1' is returned; k = 2 gives 7 >= 7 and so -1.
    const size_t colon = answer.find(':');
    if (colon == std::string::npos || colon + k >= answer.size()) return -1;
    return static_cast<unsigned char>(answer[colon + k]);
}

bool AboveBlank(int c)
{
    // The cast to signed char makes every byte from 0x80 upward negative, so those bytes count as
    // not above blank, just like -1, control characters and the space.
    return c >= 0 && static_cast<signed char>(c) > 0x20;
}

// One character converted on its own, as a decimal digit ("no character": 0).
int DigitValue(int c)
{
    // atoi on a one-character string gives the digit for '0' to '9' and 0 for any other character.
    // A c of 0 or below becomes an empty string, which also gives 0.
    const char alone[2] = {c > 0 ? static_cast<char>(c) : '\0', '\0'};
    return std::atoi(alone);
}

// From the second character after the first colon up to the first CR.
std::string PagerNameOf(const std::string& answer)
{
    // One character after the colon is skipped before the name starts. For "X: ab\r\n" the colon
    // is at 1 and the name runs from index 3 up to the CR at 5, giving "ab". With no CR the name
    // runs to the end, and with nothing past colon + 1 it is empty.
    const size_t colon = answer.find(':');
    if (colon == std::string::npos || colon + 2 >= answer.size()) return "";
    const size_t start = colon + 2;
    size_t end = answer.find('\r', start);
    if (end == std::string::npos) end = answer.size();
    return answer.substr(start, end - start);
}

int DebugOf(const std::string& answer)
{
    // Only the lowest bit of the digit counts: '1' and '3' both give 1, '0' gives 0, and a
    // character that is not above blank gives 0.
    const int c = CharAfterColon(answer, 1);
    return AboveBlank(c) ? DigitValue(c) & 1 : 0;
}

// The decimal number that starts right after the first colon, low 8 bits.
int EVibrationOf(const std::string& answer)
{
    // atoi skips leading whitespace, reads digits until the first non-digit and returns 0 when
    // none come. The mask keeps the low byte, so "200" gives 200 and "300" would give 44.
    const size_t colon = answer.find(':');
    if (colon == std::string::npos) return 0;
    return std::atoi(answer.c_str() + colon + 1) & 0xFF;
}

// The text after the first "Text:" up to the first 0x03 of the answer; none
// when either is missing or the 0x03 stands before the text.
std::optional<std::string> SlotTextOf(const std::string& answer)
{
    // The 0x03 is the first one anywhere in the answer, not the first after the label. If a 0x03
    // comes before "Text:", the result is nullopt even when a later 0x03 closes the text. An empty
    // text gives an empty string, not nullopt.
    const size_t label = answer.find("Text:");
    if (label == std::string::npos) return std::nullopt;
    const size_t start = label + 5;
    const size_t end = answer.find('\x03');
    if (end == std::string::npos || end < start) return std::nullopt;
    return answer.substr(start, end - start);
}

// Filled by AddressAt. The address bytes hold meaning only when found is true.
struct AddressField {
    bool found = false;     // 32 hexadecimal digits stand there
    size_t charsAfter = 0;  // characters from the first digit to the end of the text
    uint8_t address[16] = {};
    uint8_t type = 0;       // the character after the digits, 0 when the text ends there
};

// A start past the end yields charsAfter 0, and fewer than 32 remaining characters leave found
// false with charsAfter set. Characters k*2 and k*2+1 form byte k, and the 33rd character is the
// type. Example: "00112233445566778899AABBCCDDEEFFB Ende" gives charsAfter 38 and type 'B'. The
// same 32 digits alone give charsAfter 32 and type 0.
AddressField AddressAt(const std::string& text, size_t start)
{
    AddressField field;
    if (start > text.size()) return field;
    field.charsAfter = text.size() - start;
    if (field.charsAfter < 32) return field;
    for (size_t k = 0; k < 16; ++k) {
        const int high = HexValue(text[start + 2 * k]);
        const int low = HexValue(text[start + 2 * k + 1]);
        if (high < 0 || low < 0) return field;
        field.address[k] = static_cast<uint8_t>(high * 16 + low);
    }
    field.type = field.charsAfter > 32 ? static_cast<uint8_t>(text[start + 32]) : 0;
    field.found = true;
    return field;
}

// ">LeseA" answer: the digits follow the first 0x03.
AddressField SlotAddressOf(const std::string& answer)
{
    // Only the first 0x03 is used, so the digits have to follow the earliest 0x03 in the answer.
    const size_t marker = answer.find('\x03');
    if (marker == std::string::npos) return {};
    return AddressAt(answer, marker + 1);
}

// Learn report: the digits follow the first colon.
AddressField LearnedAddressOf(const std::string& report)
{
    // The digits must start directly after the first colon, with no blank between them.
    const size_t colon = report.find(':');
    if (colon == std::string::npos) return {};
    return AddressAt(report, colon + 1);
}

// The digits and the type where the tool takes them; a type of 0 ends the
// text right after the digits.
void ExpectAddressField(const AddressField& field, const Address& address, uint8_t type,
                        const std::string& text)
{
    // A fatal assertion in a void helper returns only from this helper, so the caller's later
    // checks still run.
    ASSERT_TRUE(field.found) << "no 32 hexadecimal digits in " << Show(text);
    EXPECT_EQ(HexDigits(address), HexDigits(field.address)) << Show(text);
    EXPECT_EQ(static_cast<int>(type), static_cast<int>(field.type)) << Show(text);
    // Type 0 means no type character at all, so the text must end exactly after the 32 digits. Any
    // other type needs at least one character after them.
    if (type == 0) {
        EXPECT_EQ(32u, field.charsAfter) << "type 0 ends the text after the digits: " << Show(text);
    } else {
        EXPECT_GE(field.charsAfter, 33u) << Show(text);
    }
}

void ExpectSlotTextAnswer(const std::string& answer, const std::string& text)
{
    // Only the presence of these words is checked, not where they stand, because the two wordings
    // may place them differently.
    EXPECT_TRUE(Contains(answer, "Pos:")) << Show(answer);
    EXPECT_TRUE(Contains(answer, "Ende")) << Show(answer);
    const std::optional<std::string> read = SlotTextOf(answer);
    ASSERT_TRUE(read.has_value()) << "no text between Text: and 0x03 in " << Show(answer);
    EXPECT_EQ(Show(text), Show(*read));
}

void ExpectSlotAddressAnswer(const std::string& answer, const Address& address, uint8_t type)
{
    EXPECT_TRUE(Contains(answer, "Pos:")) << Show(answer);
    EXPECT_TRUE(Contains(answer, "Ende")) << Show(answer);
    ExpectAddressField(SlotAddressOf(answer), address, type, answer);
}

void ExpectLearnReport(const std::string& report, const Address& address, uint8_t type)
{
    EXPECT_TRUE(Contains(report, "empfangen")) << Show(report);
    EXPECT_TRUE(Contains(report, "Adresse:")) << Show(report);
    ExpectAddressField(LearnedAddressOf(report), address, type, report);
}

// ---- commands as the tool builds them ----

std::string TextCommand(unsigned slot, const std::string& text)
{
    // Example: slot 7 with "Hallo" gives ">SetzeT:7 " followed by 0x02, "Hallo", 0x03 and " Ende".
    return ">SetzeT:" + std::to_string(slot) + " \x02" + text + "\x03 Ende";
}

// A type of 0 ends the command right after the digits.
std::string AddressCommand(unsigned slot, const Address& address, uint8_t type)
{
    // Example: slot 8 with kZero and type 0 gives ">SetzeA:8 ", 0x03 and 32 zeros, with no type
    // character and no " Ende".
    std::string command = ">SetzeA:" + std::to_string(slot) + " \x03" + HexDigits(address);
    if (type != 0) {
        command += static_cast<char>(type);
        command += " Ende";
    }
    return command;
}

std::string EVibrationCommand(int value)
{
    char command[32];
    // %03i pads to three digits, so 5 becomes "005" and 255 stays "255". Even the longest of these
    // fits in the 32-byte buffer.
    std::snprintf(command, sizeof command, ">Setze E_Vibration:%03i", value);
    return command;
}

// ---- the link ----

struct Report {
    // Negative on error, 0 when nothing waits (the handle is nonblocking), otherwise the number of
    // bytes.
    int length = 0;                // what hid_read returned
    std::string text;              // the data bytes up to the first NUL, at most 64
    // Stays true when length is 0 or negative, because the check runs only after a positive read.
    bool nothingBeyond = true;     // hid_read wrote nothing past what it returned
};

// Owns at most one device handle. Close can be called more than once, and Open can be called again
// after Close, as the plugging tests do.
class Link {
public:
    ~Link() { Close(); }

    bool Open()
    {
        dev_ = hid_open(kVendorId, kProductId, nullptr);
        if (dev_ != nullptr) {
            // Nonblocking mode makes hid_read return 0 at once when no report waits. WaitForReport
            // and the "nothing more" checks depend on this.
            EXPECT_EQ(0, hid_set_nonblocking(dev_, 1));
        }
        return dev_ != nullptr;
    }

    void Close()
    {
        if (dev_ != nullptr) hid_close(dev_);
        dev_ = nullptr;
    }

    // Report number 0, the text, its NUL, zeros to 65 bytes.
    int Write(const std::string& text)
    {
        // Byte 0 stays 0 as the report number. The text is cut to 63 bytes, so at least the last
        // byte stays a NUL terminator.
        unsigned char report[kReportLength] = {};
        std::memcpy(report + 1, text.data(), std::min<size_t>(text.size(), kReportLength - 2));
        return hid_write(dev_, report, kReportLength);
    }

    int ReadOnce(Report& report)
    {
        unsigned char buffer[kReportLength];
        // Both the buffer and the Report are reset on every call, so a failed read never leaves
        // text from an earlier report.
        std::memset(buffer, kUnwritten, sizeof buffer);
        report = Report{};
        report.length = hid_read(dev_, buffer, kReportLength);
        if (report.length > 0) {
            // The text is taken from the start of the buffer, capped at 64 bytes, and stops at the
            // first NUL.
            const int data = std::min(report.length, kDataLength);
            int end = 0;
            while (end < data && buffer[end] != 0) ++end;
            report.text.assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(end));
            // Every byte from the returned length up to 65 must still hold kUnwritten.
            for (int i = report.length; i < kReportLength; ++i)
                if (buffer[i] != kUnwritten) report.nothingBeyond = false;
        }
        return report.length;
    }

    // Reads every millisecond until a report comes or `timeoutMs` have passed.
    bool WaitForReport(Report& report, int timeoutMs)
    {
        // Returns true on the first positive read. Errors and empty reads both keep it polling
        // until the time is up, and then it returns false.
        const Clock::time_point start = Clock::now();
        for (;;) {
            if (ReadOnce(report) > 0) return true;
            if (MicrosecondsSince(start) > timeoutMs * 1000LL) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Always waits the full quietMs when nothing comes, so callers pay that time on success.
    bool NothingWithin(int quietMs)
    {
        Report report;
        const bool came = WaitForReport(report, quietMs);
        EXPECT_FALSE(came) << "unexpected report " << Show(report.text);
        return !came;
    }

    // One command and its one answer report.
    std::string Exchange(const std::string& command)
    {
        // Checks that the write took all 65 bytes, that exactly one 64-byte answer arrives within
        // kAnswerWaitMs with nothing written past it, and that an immediate second read finds
        // nothing. An empty string stands for a missing answer, so the callers' Contains checks
        // also fail.
        EXPECT_EQ(kReportLength, Write(command)) << Show(command);
        Report answer;
        if (!WaitForReport(answer, kAnswerWaitMs)) {
            ADD_FAILURE() << "no answer to " << Show(command);
            return "";
        }
        EXPECT_EQ(kDataLength, answer.length) << Show(command);
        EXPECT_TRUE(answer.nothingBeyond) << Show(command);
        Report second;
        EXPECT_EQ(0, ReadOnce(second)) << "a second report after " << Show(command) << ": "
                                       << Show(second.text);
        return answer.text;
    }

private:
    hid_device* dev_ = nullptr;
};

// Every field of the pager's memory, for comparing before and after.
std::string Describe(const sim::Memory& memory)
{
    // Covers every field of the memory and all 64 slots, so comparing two results catches a change
    // anywhere.
    std::string text = "name=" + Show(memory.name) + " debug=" + std::to_string(memory.debug) +
                       " eVibration=" + std::to_string(memory.eVibration) +
                       " konfiguration=" + std::to_string(memory.konfiguration) +
                       " sprache=" + std::to_string(memory.sprache) + " firmware=" +
                       Show(memory.firmware) + " learn=" + std::to_string(memory.learnMode) + "\n";
    for (int i = 0; i < 64; ++i) {
        const sim::Slot& slot = memory.slots[i];
        text += std::to_string(i) + ": " + Show(slot.text) + " " + HexDigits(slot.address) + " " +
                std::to_string(slot.type) + "\n";
    }
    return text;
}

// Writes straight into the simulator's memory without going through the link, so a test can set a
// slot without sending a command.
void PutSlot(unsigned slot, const std::string& text, const Address& address, uint8_t type)
{
    sim::Slot& stored = sim::GetMemory().slots[slot];
    stored.text = text;
    std::memcpy(stored.address, address.data(), 16);
    stored.type = type;
}

const Address kZero = {};
const Address kAscending = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                            0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
const Address kMixed = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                        0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
const Address kAllOnes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// Its last byte is 0x30, the same value that the "type character 0" case uses as its type byte.
const Address kLastByte = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x30};
const Address kOther = {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A,
                        0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A};

struct AddressCase {
    const char* label;
    unsigned slot;
    Address address;
    uint8_t type;
};

// Type 0 cases test that the text ends right after the digits, while the other types include a
// non-ASCII byte and a blank. The slots cover both ends of the 0 to 63 range.
const AddressCase kAddressCases[] = {
    {"type B", 0, kAscending, 'B'},
    {"cleared: zeros and type 0", 1, kZero, 0},
    {"an address with type 0", 2, kMixed, 0},
    {"last digits 30, type 0", 3, kLastByte, 0},
    {"type character 0 (0x30)", 4, kAllOnes, '0'},
    {"type A", 31, kMixed, 'A'},
    {"type byte 0xC4", 62, kAscending, 0xC4},
    {"type blank", 63, kLastByte, ' '},
};

struct TextCase {
    const char* label;
    unsigned slot;
    std::string text;
};

// "\xDF" and "e" are split into two literals because a hexadecimal escape would otherwise swallow
// the 'e' as another digit.
const TextCase kTextCases[] = {
    {"empty", 0, ""},
    {"one character", 5, "A"},
    {"26 characters", 17, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"Windows-1252 bytes", 40, "Gr\xFC\xDF" "e \x80 \xE9t\xE9 \xFF"},
    {"blanks and a colon", 63, "Tor 3: Nord"},
};

struct SettingsCase {
    const char* label;
    std::string name;
    int debug;
    int eVibration;
    int konfiguration;
    int sprache;
};

// E_Vibration covers one, two and three digits, plus 255. The names include an empty one and one
// with bytes above 0x7F.
const SettingsCase kSettingsCases[] = {
    {"default name, all zero", "  Zindelbox  ", 0, 0, 0, 0},
    {"Windows-1252 name", "M\xFC" "ller \x80\xA7", 1, 5, 1, 1},
    {"empty name", "", 0, 12, 2, 0},
    {"three-digit E_Vibration", "Pager 7", 1, 200, 3, 1},
    {"every E_Vibration bit", "\xC4\xD6\xDC\xE4", 0, 255, 0, 1},
    {"single-digit E_Vibration", "X", 1, 9, 2, 0},
};

// Reads the five settings through their commands and checks each value
// where the tool takes it.
void ExpectSettingsRead(Link& link, const SettingsCase& expected)
{
    // Each setting has its own command, so one Exchange per setting. An empty answer fails both
    // checks.
    std::string answer = link.Exchange(">List Adresstext");
    EXPECT_TRUE(Contains(answer, "Adresstext")) << Show(answer);
    EXPECT_EQ(Show(expected.name), Show(PagerNameOf(answer))) << Show(answer);

    answer = link.Exchange(">List Debug");
    EXPECT_TRUE(Contains(answer, "Debug")) << Show(answer);
    EXPECT_EQ(expected.debug, DebugOf(answer)) << Show(answer);

    answer = link.Exchange(">List E_Vibration");
    EXPECT_TRUE(Contains(answer, "E_Vibration")) << Show(answer);
    // Example: if the text after the colon starts "005", the third character is '5' (0x35), and
    // 0x35 & 0x0F gives 5, which matches atoi.
    const int third = CharAfterColon(answer, 3);
    EXPECT_TRUE(AboveBlank(third)) << "third character after the colon: " << Show(answer);
    EXPECT_EQ(expected.eVibration, EVibrationOf(answer)) << Show(answer);
    // The transfer reads the low four bits of that third character; both
    // readings must agree for single digits.
    if (expected.eVibration < 10) {
        EXPECT_EQ(expected.eVibration, third & 0x0F) << Show(answer);
    }

    answer = link.Exchange(">List Konfiguration");
    EXPECT_TRUE(Contains(answer, "Konfiguration")) << Show(answer);
    // Only one digit is read, so Konfiguration values above 9 could not be told apart here.
    EXPECT_EQ(expected.konfiguration, DigitValue(CharAfterColon(answer, 1))) << Show(answer);

    answer = link.Exchange(">List Sprache");
    EXPECT_TRUE(Contains(answer, "Sprache")) << Show(answer);
    // Only zero against non-zero is compared for Sprache.
    EXPECT_EQ(expected.sprache != 0, DigitValue(CharAfterColon(answer, 1)) != 0) << Show(answer);
}

void PutSettings(const SettingsCase& settings)
{
    // Leaves firmware, learnMode and the slots as they were.
    sim::Memory& memory = sim::GetMemory();
    memory.name = settings.name;
    memory.debug = settings.debug;
    memory.eVibration = settings.eVibration;
    memory.konfiguration = settings.konfiguration;
    memory.sprache = settings.sprache;
}

// ---- the link without a wording: listing, opening, unplugging ----

TEST(SimPagerContractLink, ListedAndOpenedOnlyWithItsIdsWhilePlugged)
{
    // With the pager unplugged after Reset, both listing and opening give null.
    // hid_free_enumeration must also accept that null.
    sim::Reset();
    EXPECT_EQ(nullptr, hid_enumerate(kVendorId, kProductId));
    EXPECT_EQ(nullptr, hid_open(kVendorId, kProductId, nullptr));
    hid_free_enumeration(nullptr);

    sim::Plug();
    hid_device_info* list = hid_enumerate(kVendorId, kProductId);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(kVendorId, list->vendor_id);
    EXPECT_EQ(kProductId, list->product_id);
    hid_free_enumeration(list);

    // Includes the two ids swapped and each one off by one, so a check on only one id fails.
    const struct { unsigned short vendor, product; } wrongIds[] = {
        {0x20A0, 0x4103}, {0x20A1, 0x4102}, {0x4102, 0x20A0}, {0x1234, 0x5678}};
    for (const auto& ids : wrongIds) {
        SCOPED_TRACE(testing::Message() << std::hex << ids.vendor << ":" << ids.product);
        hid_device_info* wrong = hid_enumerate(ids.vendor, ids.product);
        EXPECT_EQ(nullptr, wrong);
        hid_free_enumeration(wrong);
        hid_device* dev = hid_open(ids.vendor, ids.product, nullptr);
        EXPECT_EQ(nullptr, dev);
        if (dev != nullptr) hid_close(dev);
    }

    // The same Link is reused across unplugging: it opens again after replugging and gets a fresh
    // handle that answers.
    Link link;
    ASSERT_TRUE(link.Open());
    link.Close();

    sim::Unplug();
    EXPECT_EQ(nullptr, hid_enumerate(kVendorId, kProductId));
    EXPECT_EQ(nullptr, hid_open(kVendorId, kProductId, nullptr));

    sim::Plug();
    ASSERT_TRUE(link.Open());
    EXPECT_TRUE(Contains(link.Exchange(">List Debug"), "Debug"));
    link.Close();
    sim::Reset();
}

TEST(SimPagerContractLink, UnpluggingKillsTheHandleAndDropsWaitingReports)
{
    sim::Reset();
    sim::Plug();
    Link link;
    ASSERT_TRUE(link.Open());
    // The answer to this command is still waiting when the pager is unplugged. After replugging,
    // the first read on the new handle must not return it.
    ASSERT_EQ(kReportLength, link.Write(">List Debug"));  // its answer is left waiting
    sim::Unplug();
    Report report;
    EXPECT_LT(link.Write(">List Sprache"), 0);
    EXPECT_LT(link.ReadOnce(report), 0);
    link.Close();

    sim::Plug();
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(0, link.ReadOnce(report)) << "left over from before: " << Show(report.text);
    EXPECT_TRUE(Contains(link.Exchange(">List Sprache"), "Sprache"));
    link.Close();
    sim::Reset();
}

// ---- the protocol, in both wordings ----

class SimPagerContract : public testing::TestWithParam<sim::Wording> {
protected:
    // The wording is set only after Reset and Plug, and the link is opened last. A failed Open
    // stops the test before its body runs.
    void SetUp() override
    {
        sim::Reset();
        sim::Plug();
        sim::SetWording(GetParam());
        ASSERT_TRUE(link.Open());
    }

    void TearDown() override
    {
        // The handle is closed before Reset, so the simulator is not reset while a handle is still
        // open.
        link.Close();
        sim::Reset();
    }

    Link link;
};

TEST_P(SimPagerContract, NothingIsReadableWhileNothingWaits)
{
    Report report;
    // Three reads in a row must all return 0, both before and after a full exchange.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(0, link.ReadOnce(report));
    link.Exchange(">List Debug");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(0, link.ReadOnce(report));
}

TEST_P(SimPagerContract, EveryCommandGetsExactlyOneAnswerReport)
{
    // Each command is followed by NothingWithin(20) to catch a second report that arrives later
    // than Exchange's immediate read could see.
    const std::string commands[] = {
        ">@",
        ">List Adresstext",
        ">List Debug",
        ">List E_Vibration",
        ">List Konfiguration",
        ">List Sprache",
        ">Setze Debug:001",
        ">Setze Debug:000",
        ">Setze E_Vibration:005",
        ">Setze Konfiguration:3",
        ">Setze deutsch\n",
        ">Setze englisch\n",
        ">Setze Adresstext:Pager",
        ">LeseT:0",
        ">LeseA:63",
        TextCommand(7, "Hallo"),
        AddressCommand(7, kAscending, 'B'),
        AddressCommand(8, kZero, 0),
        ">Setze Lernmodus:1",
        ">Setze Lernmodus:0",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(Show(command));
        EXPECT_FALSE(link.Exchange(command).empty());
        link.NothingWithin(20);
    }
}

TEST_P(SimPagerContract, VersionQueryCarriesTheFirmwareVersion)
{
    // Every listed version is checked in every answer, so the answer must contain only the
    // matching one. The V1.9 case expects none of them.
    const char* versions[] = {"V2.0", "V2.1", "V2.2", "V2.3", "V2.4", "V2.5"};
    const struct { const char* firmware; const char* version; } cases[] = {
        {"Zindelbox Pager V2.0", "V2.0"}, {"Zindelbox Pager V2.3", "V2.3"},
        {"Zindelbox Pager V2.5", "V2.5"}, {"Zindelbox Pager V1.9", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firmware);
        sim::GetMemory().firmware = c.firmware;
        const std::string answer = link.Exchange(">@");
        for (const char* version : versions) {
            EXPECT_EQ(std::string(version) == c.version, Contains(answer, version))
                << version << " in " << Show(answer);
        }
    }
}

TEST_P(SimPagerContract, BootloaderCommandIsAnswered)
{
    EXPECT_FALSE(link.Exchange(">Bootloader").empty());
}

TEST_P(SimPagerContract, SettingsReadBackWhereTheToolLooks)
{
    for (const SettingsCase& settings : kSettingsCases) {
        SCOPED_TRACE(settings.label);
        PutSettings(settings);
        ExpectSettingsRead(link, settings);
    }
}

TEST_P(SimPagerContract, SettingsWritesAreAcknowledgedAndReadBack)
{
    for (const SettingsCase& settings : kSettingsCases) {
        SCOPED_TRACE(settings.label);
        // The memory is first set to the opposite of each target value, so a command that is
        // acknowledged but not applied fails. For example, eVibration 5 is first set to 5 ^ 0xFF =
        // 250, and konfiguration 2 to 1. The label is left empty because PutSettings does not use
        // it.
        PutSettings({"", "Vorher", 1 - settings.debug, settings.eVibration ^ 0xFF,
                     3 - settings.konfiguration, 1 - settings.sprache});

        std::string answer = link.Exchange(settings.debug ? ">Setze Debug:001" : ">Setze Debug:000");
        EXPECT_TRUE(Contains(answer, "uebernommen")) << Show(answer);
        EXPECT_TRUE(Contains(answer, "Debug")) << Show(answer);

        answer = link.Exchange(EVibrationCommand(settings.eVibration));
        EXPECT_TRUE(Contains(answer, "uebernommen")) << Show(answer);
        EXPECT_TRUE(Contains(answer, "E_Vibration")) << Show(answer);

        answer = link.Exchange(">Setze Konfiguration:" + std::to_string(settings.konfiguration));
        EXPECT_TRUE(Contains(answer, "Konfiguration")) << Show(answer);

        answer = link.Exchange(settings.sprache ? ">Setze englisch\n" : ">Setze deutsch\n");
        EXPECT_TRUE(Contains(answer, "uebernommen")) << Show(answer);

        answer = link.Exchange(">Setze Adresstext:" + settings.name);
        EXPECT_TRUE(Contains(answer, "uebernommen")) << Show(answer);
        EXPECT_TRUE(Contains(answer, "Setze Adresstext")) << Show(answer);

        const sim::Memory& memory = sim::GetMemory();
        EXPECT_EQ(Show(settings.name), Show(memory.name));
        EXPECT_EQ(settings.debug, memory.debug);
        EXPECT_EQ(settings.eVibration, memory.eVibration);
        EXPECT_EQ(settings.konfiguration, memory.konfiguration);
        EXPECT_EQ(settings.sprache, memory.sprache);
        ExpectSettingsRead(link, settings);
    }
}

TEST_P(SimPagerContract, SlotTextReadsBetweenTextAndTheFirst03)
{
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.label);
        // The address and type are set to non-zero values so that the text answer is checked next
        // to a filled address field.
        PutSlot(c.slot, c.text, kMixed, 'B');
        ExpectSlotTextAnswer(link.Exchange(">LeseT:" + std::to_string(c.slot)), c.text);
    }
}

TEST_P(SimPagerContract, SlotTextWriteIsAcknowledgedAndReadsBack)
{
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.label);
        // The address kMixed and type 'B' set here must still be there after the text write.
        PutSlot(c.slot, "vorher", kMixed, 'B');
        const std::string answer = link.Exchange(TextCommand(c.slot, c.text));
        EXPECT_TRUE(Contains(answer, "uebernommen")) << Show(answer);
        EXPECT_TRUE(Contains(answer, "Pos")) << Show(answer);

        const sim::Slot& stored = sim::GetMemory().slots[c.slot];
        EXPECT_EQ(Show(c.text), Show(stored.text));
        EXPECT_EQ(HexDigits(kMixed), HexDigits(stored.address)) << "the address stays";
        EXPECT_EQ(static_cast<int>('B'), static_cast<int>(stored.type)) << "the type stays";
        ExpectSlotTextAnswer(link.Exchange(">LeseT:" + std::to_string(c.slot)), c.text);
        ExpectSlotAddressAnswer(link.Exchange(">LeseA:" + std::to_string(c.slot)), kMixed, 'B');
    }
}

TEST_P(SimPagerContract, SlotAddressReadsDigitsAndTypeAfterTheFirst03)
{
    for (const AddressCase& c : kAddressCases) {
        SCOPED_TRACE(c.label);
        PutSlot(c.slot, "Text", c.address, c.type);
        ExpectSlotAddressAnswer(link.Exchange(">LeseA:" + std::to_string(c.slot)), c.address, c.type);
    }
}

TEST_P(SimPagerContract, AddressCommandStoresTheTypeItCarries)
{
    for (const AddressCase& c : kAddressCases) {
        SCOPED_TRACE(c.label);
        // What was there before must not leak into the new slot, its type least of all.
        PutSlot(c.slot, "bleibt", kOther, 'Z');
        const std::string command = AddressCommand(c.slot, c.address, c.type);
        const std::string answer = link.Exchange(command);
        EXPECT_TRUE(Contains(answer, "uebernommen")) << Show(answer);
        EXPECT_TRUE(Contains(answer, "Pos")) << Show(answer);

        const sim::Slot& stored = sim::GetMemory().slots[c.slot];
        EXPECT_EQ(HexDigits(c.address), HexDigits(stored.address)) << Show(command);
        EXPECT_EQ(static_cast<int>(c.type), static_cast<int>(stored.type)) << Show(command);
        EXPECT_EQ("bleibt", stored.text) << "the text stays";
        ExpectSlotAddressAnswer(link.Exchange(">LeseA:" + std::to_string(c.slot)), c.address, c.type);
        ExpectSlotTextAnswer(link.Exchange(">LeseT:" + std::to_string(c.slot)), "bleibt");
    }
}

TEST_P(SimPagerContract, BlankPagerHoldsFreeSlotsOfTypeZero)
{
    // After Reset every slot must hold a zero address and type 0, and its address answer must end
    // right after the digits. The text is compared with whatever the slot holds.
    for (unsigned slot = 0; slot < 64; ++slot) {
        SCOPED_TRACE(slot);
        const sim::Slot& stored = sim::GetMemory().slots[slot];
        EXPECT_EQ(HexDigits(kZero), HexDigits(stored.address));
        EXPECT_EQ(0, static_cast<int>(stored.type));
        ExpectSlotAddressAnswer(link.Exchange(">LeseA:" + std::to_string(slot)), kZero, 0);
        ExpectSlotTextAnswer(link.Exchange(">LeseT:" + std::to_string(slot)), stored.text);
    }
}

TEST_P(SimPagerContract, LearningModeCommandsAreAcknowledged)
{
    std::string answer = link.Exchange(">Setze Lernmodus:1");
    EXPECT_TRUE(Contains(answer, "uebernommen")) << Show(answer);
    EXPECT_TRUE(Contains(answer, "Lernmodus")) << Show(answer);
    EXPECT_TRUE(sim::GetMemory().learnMode);

    answer = link.Exchange(">Setze Lernmodus:0");
    EXPECT_TRUE(Contains(answer, "uebernommen")) << Show(answer);
    EXPECT_TRUE(Contains(answer, "Lernmodus : 0")) << Show(answer);
    EXPECT_FALSE(sim::GetMemory().learnMode);
}

TEST_P(SimPagerContract, LearnReportCarriesDigitsAndTypeAfterTheFirstColon)
{
    // A learn report is queued by the simulator, not asked for, so ReadOnce must return it without
    // any wait. A second read must then find nothing.
    link.Exchange(">Setze Lernmodus:1");
    for (const AddressCase& c : kAddressCases) {
        SCOPED_TRACE(c.label);
        sim::QueueReport(sim::LearnReport(c.address.data(), c.type));
        Report report;
        ASSERT_GT(link.ReadOnce(report), 0) << "an unasked report is readable at once";
        EXPECT_EQ(kDataLength, report.length);
        ExpectLearnReport(report.text, c.address, c.type);
        EXPECT_EQ(0, link.ReadOnce(report));
    }
    link.Exchange(">Setze Lernmodus:0");
}

// Tests of the tool build their own answers with these; they must follow the
// same layout as the pager's answers.
TEST_P(SimPagerContract, AnswerBuildersFollowTheSameLayout)
{
    // The reports come from sim's own answer builders and are read back through the link. They
    // pass through the same readers as real answers.
    Report report;
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.label);
        sim::QueueReport(sim::SlotTextAnswer(c.slot, c.text));
        ASSERT_GT(link.ReadOnce(report), 0);
        ExpectSlotTextAnswer(report.text, c.text);
    }
    for (const AddressCase& c : kAddressCases) {
        SCOPED_TRACE(c.label);
        sim::QueueReport(sim::SlotAddressAnswer(c.slot, c.address.data(), c.type));
        ASSERT_GT(link.ReadOnce(report), 0);
        ExpectSlotAddressAnswer(report.text, c.address, c.type);
    }
}

// Whether the pager replies to the keep-alive is its own choice; switched
// off here, nothing comes back.
TEST_P(SimPagerContract, KeepAliveWithoutReplyChangesNothing)
{
    // The memory is filled with non-default values, learn mode included, so Describe would show
    // any change that a keep-alive causes.
    sim::SetPollAnswer("");
    PutSettings(kSettingsCases[1]);
    for (const AddressCase& c : kAddressCases) PutSlot(c.slot, c.label, c.address, c.type);
    sim::GetMemory().learnMode = true;
    const std::string before = Describe(sim::GetMemory());

    Report report;
    EXPECT_EQ(kReportLength, link.Write("Poll!"));
    EXPECT_EQ(0, link.ReadOnce(report)) << Show(report.text);
    link.NothingWithin(30);
    EXPECT_EQ(before, Describe(sim::GetMemory()));

    // A command right after a keep-alive is answered as without it.
    EXPECT_EQ(kReportLength, link.Write("Poll!"));
    // Slot 1 holds kZero with type 0 from the second address case set just above, so the answer
    // must end right after the digits.
    ExpectSlotAddressAnswer(link.Exchange(">LeseA:1"), kZero, 0);
    EXPECT_EQ(before, Describe(sim::GetMemory()));
}

TEST_P(SimPagerContract, KeepAliveReplyComesAfterItsDelay)
{
    const std::string before = Describe(sim::GetMemory());
    // A delay of 0 expects the reply at once, while the others must not arrive before their delay
    // has passed.
    for (int delayMs : {0, 8, 60, 200}) {
        SCOPED_TRACE(testing::Message() << delayMs << " ms");
        sim::SetPollAnswer("Poll ok", delayMs);
        const Clock::time_point written = Clock::now();
        ASSERT_EQ(kReportLength, link.Write("Poll!"));
        Report report;
        if (delayMs == 0) {
            ASSERT_GT(link.ReadOnce(report), 0) << "a reply without delay is there at once";
        } else {
            ASSERT_TRUE(link.WaitForReport(report, delayMs + kLateSlackMs));
            EXPECT_GE(MicrosecondsSince(written), delayMs * 1000LL) << "the reply came early";
        }
        EXPECT_EQ(kDataLength, report.length);
        EXPECT_EQ("Poll ok", report.text);
        link.NothingWithin(20);
    }
    EXPECT_EQ(before, Describe(sim::GetMemory()));
}

TEST_P(SimPagerContract, AnswerComesNoEarlierThanTheLatency)
{
    for (int latencyMs : {3, 8, 20, 100}) {
        SCOPED_TRACE(testing::Message() << latencyMs << " ms");
        // Each latency is checked with a fresh write. NothingWithin ensures that no second answer
        // carries over into the next round.
        sim::SetLatencyMs(latencyMs);
        const Clock::time_point written = Clock::now();
        ASSERT_EQ(kReportLength, link.Write(">List Debug"));
        Report report;
        ASSERT_TRUE(link.WaitForReport(report, latencyMs + kLateSlackMs));
        EXPECT_GE(MicrosecondsSince(written), latencyMs * 1000LL) << "the answer came early";
        EXPECT_TRUE(Contains(report.text, "Debug")) << Show(report.text);
        link.NothingWithin(20);
    }
}

// The name function turns each wording into a readable test name suffix.
INSTANTIATE_TEST_SUITE_P(BothWordings, SimPagerContract,
                         testing::Values(sim::Wording::Terse, sim::Wording::Wordy),
                         [](const testing::TestParamInfo<sim::Wording>& info) {
                             return info.param == sim::Wording::Terse ? "Terse" : "Wordy";
                         });

}  // namespace

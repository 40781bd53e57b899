// The pager's text protocol: answer readers, command texts, report framing.
#include "link/Protocol.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using std::string;

// Answers are byte strings that may hold NULs in the middle: a reader must
// stop at the first one, so what follows it is bait that must never count.
// The copy lives in a heap block of exactly its size, so a read past the
// end also shows up under AddressSanitizer.
class Answer {
public:
    explicit Answer(const string& bytes) : m_bytes(bytes.begin(), bytes.end()) { m_bytes.push_back('\0'); }
    const char* c_str() const { return m_bytes.data(); }

private:
    std::vector<char> m_bytes;
};

const char kDigits[] = "0123456789ABCDEF0123456789abcdef";
const uint8_t kDigitBytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

string Bytes(const uint8_t* data, size_t length)
{
    return string(reinterpret_cast<const char*>(data), length);
}

// ---------------------------------------------------------------- AfterColon

TEST(AfterColon, CountsFromTheFirstColonOrFromTheEnd)
{
    struct Case { const char* answer; const char* after; } cases[] = {
        {"Debug:1", "1"},
        {"a:b:c", "b:c"},
        {"Debug:", ""},
        {":x", "x"},
        {"Debug 1", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const char* after = proto::AfterColon(c.answer);
        EXPECT_STREQ(after, c.after) << c.answer;
        // Always a position inside the answer (its NUL at the latest).
        EXPECT_GE(after, c.answer);
        EXPECT_LE(after, c.answer + std::strlen(c.answer));
    }
}

// ----------------------------------------------------------------- PagerName

TEST(PagerName, SkipsOneCharacterAfterTheColonAndStopsAtCarriageReturn)
{
    struct Case { string answer; string name; } cases[] = {
        {"Adresstext:   Zindelbox  \r\n", "  Zindelbox  "},
        {"Adresstext: Hugo\r\n", "Hugo"},
        {"Adresstext: Hugo", "Hugo"},                  // no CR: up to the end
        {"Adresstext:XHugo\r", "Hugo"},                // the skipped one may be anything
        {"Adresstext:\rHugo\r\n", "Hugo"},             // even a CR
        {"Adresstext: a:b\r\n", "a:b"},                // later colons belong to the name
        {"Adresstext: \r\n", ""},
        {"Adresstext: ", ""},
        {"Adresstext:x", ""},
        {"Adresstext:", ""},                           // ends at the colon
        {"Adresstext", ""},                            // no colon at all
        {"Adresstext: M\xFC" "ller\r\n", "M\xFC" "ller"},  // single-byte text kept as bytes
        {"Adresstext: Hugo\nNext\r\n", "Hugo\nNext"},  // only CR ends it
        {"Pos:1 Adresstext: Hugo", " Adresstext: Hugo"},  // first colon of the whole answer
        {string("Adresstext:\0XBait", 17), ""},        // never skips past the NUL
        {string("Adresstext: Hu\0go", 17), "Hu"},
    };
    for (const Case& c : cases) {
        const Answer answer(c.answer);
        EXPECT_EQ(proto::PagerName(answer.c_str()), c.name) << c.answer;
    }
}

// ---------------------------------------------------------------- DebugValue

TEST(DebugValue, TakesOneCharacterAboveTheBlank)
{
    struct Case { string answer; int value; } cases[] = {
        {"Debug:1", 1},
        {"Debug:2", 2},
        {"Debug:0", 0},
        {"Debug:9", 9},
        {"Debug:13", 1},      // converted alone
        {"Debug: 1", 0},      // a blank is not above the blank
        {"Debug:\t1", 0},
        {"Debug:\x01" "1", 0},
        {"Debug:x", 0},
        {"Debug:-1", 0},
        {"Debug:\xB1", 0},    // 0x80 and above are below the blank as signed chars
        {"Debug:", 0},
        {"Debug1", 0},        // no colon
        {string("Debug:\0" "1", 8), 0},
    };
    for (const Case& c : cases) {
        const Answer answer(c.answer);
        EXPECT_EQ(proto::DebugValue(answer.c_str()), c.value) << c.answer;
    }
}

// ---------------------------------------------------------- SingleDigitValue

TEST(SingleDigitValue, ConvertsTheFirstCharacterAlone)
{
    struct Case { string answer; int value; } cases[] = {
        {"Konfiguration:3", 3},
        {"Konfiguration:2", 2},
        {"Konfiguration:a", 0},
        {"Konfiguration:12", 1},
        {"Konfiguration: 3", 0},   // a blank alone converts to 0
        {"Konfiguration:+3", 0},   // so does a sign alone
        {"Konfiguration:", 0},
        {"Konfiguration 3", 0},    // no colon
        {"Sprache:0", 0},
        {"Sprache:x", 0},
        {string("Sprache:\0" "1", 10), 0},
    };
    for (const Case& c : cases) {
        const Answer answer(c.answer);
        EXPECT_EQ(proto::SingleDigitValue(answer.c_str()), c.value) << c.answer;
    }
    for (char digit = '1'; digit <= '9'; ++digit) {
        const string text = string("Sprache:") + digit;
        EXPECT_EQ(proto::SingleDigitValue(text.c_str()), digit - '0') << text;
    }
}

// ---------------------------------------------------------------- E_Vibration

TEST(EVibration, AcceptsOnlyWithTheKeyWordAndAPrintableThirdCharacter)
{
    struct Case { string answer; bool accepted; char third; } cases[] = {
        {"E_Vibration:012", true, '2'},
        {"E_Vibration:255\r\n", true, '5'},
        {"E_Vibration:01 ", false, ' '},
        {"E_Vibration:01\x01", false, '\x01'},
        {"E_Vibration:01\x7F", true, '\x7F'},
        {"E_Vibration:01\x80", false, '\x80'},
        {"E_Vibration:01\xFF", false, '\xFF'},
        {"E_Vibration:01", false, '\0'},       // ends before the third character
        {"E_Vibration:", false, '\0'},
        {"E_Vibration 012", false, '\0'},      // no colon: everything is missing
        {"Vibration:012", false, '2'},         // no key word
        {"X:E_Vibration", true, 'V'},          // key word anywhere, first colon counts
        {string("E_Vibration:01\0" "2", 16), false, '\0'},
    };
    for (const Case& c : cases) {
        const Answer answer(c.answer);
        EXPECT_EQ(proto::EVibrationAccepted(answer.c_str()), c.accepted) << c.answer;
        EXPECT_EQ(proto::EVibrationThirdChar(answer.c_str()), c.third) << c.answer;
    }
}

TEST(EVibration, ValueReadsADecimalNumberAfterTheColonAsItsLowByte)
{
    struct Case { string answer; unsigned value; } cases[] = {
        {"E_Vibration:012", 12},
        {"E_Vibration:005\r\n", 5},
        {"E_Vibration:255", 255},
        {"E_Vibration:256", 0},
        {"E_Vibration:300", 44},
        {"E_Vibration:-1", 255},
        {"E_Vibration:+12", 12},
        {"E_Vibration: \t 7x", 7},       // leading white space, stops at a non-digit
        {"E_Vibration:1 2", 1},
        {"E_Vibration:- 1", 0},          // a sign must be followed by the digits
        {"E_Vibration:x12", 0},
        {"E_Vibration:", 0},
        {"E_Vibration 012", 0},
        {"E_Vibration:99999999999999999999", 255},   // far beyond an int
        {"E_Vibration:-99999999999999999999", 1},
        {string("E_Vibration:01\0" "5", 16), 1},
    };
    for (const Case& c : cases) {
        const Answer answer(c.answer);
        EXPECT_EQ(proto::EVibrationValue(answer.c_str()), c.value) << c.answer;
    }
}

TEST(EVibration, ValueAgreesWithAtoiWhereAtoiIsDefined)
{
    const char* const numbers[] = {"0", "7", "15", "128", "255", "1000", "65535",
                                   "-7", "-255", "  42", "+300", "2147483647", "-2147483647"};
    for (const char* number : numbers) {
        const string answer = string("E_Vibration:") + number;
        EXPECT_EQ(proto::EVibrationValue(answer.c_str()),
                  static_cast<uint8_t>(std::atoi(number) & 0xFF)) << answer;
    }
}

// ------------------------------------------------------------------ SlotText

TEST(SlotText, TakesTheCharactersBetweenTextAndTheFirstEndMarker)
{
    struct Case { string answer; bool accepted; string text; } cases[] = {
        {"Pos:5 Text:Hello\x03 Ende", true, "Hello"},
        {"Pos:5 Text:\x03 Ende", true, ""},
        {"Pos:5 Text:Hel\x03lo\x03 Ende", true, "Hel"},                   // first 0x03
        {"Pos:5 Text:A Text:B\x03 Ende", true, "A Text:B"},               // first "Text:"
        {"Pos:5 Text:\xC4rger \xFC" "ber\x03 Ende", true, "\xC4rger \xFC" "ber"},
        {"Pos:5 Ende", true, ""},                                         // no "Text:"
        {"Pos:5 Text:Hello Ende", true, ""},                              // no 0x03
        {"\x03Pos:5 Text:Hello Ende", true, ""},                          // 0x03 before "Text:"
        {"Pos:5 Te\x03xt:Hello Ende", true, ""},
        {"\x03Pos:5 Text:Hello\x03 Ende", true, ""},                     // not the 0x03 after the text
        {"Pos:5 Te\x03xt:Hello\x03 Ende", true, ""},
        {"Text:Hi\x03 Pos:1 Ende", true, "Hi"},                           // key words after the text
        {"Pos:5 Text:ABCDEFGHIJKLMNOPQRSTUVWXYZ\x03 Ende", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"Pos:5 Text:ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\x03 Ende", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {string("Pos:5 Ende Text:Hi\0\x03", 20), true, ""},               // 0x03 only past the NUL
        {"Pos 5 Text:Hello\x03 Ende", false, ""},                         // "Pos" without colon
        {"Pos:5 Text:Hello\x03", false, ""},                              // no "Ende"
        {"Fehler: unbekannter Befehl", false, ""},
    };
    for (const Case& c : cases) {
        const Answer answer(c.answer);
        char text[30];
        std::memset(text, 'Z', sizeof text);
        text[29] = '\0';
        EXPECT_EQ(proto::SlotText(answer.c_str(), text), c.accepted) << c.answer;
        if (c.accepted)
            EXPECT_EQ(string(text), c.text) << c.answer;
        else
            EXPECT_EQ(string(text), string(29, 'Z')) << "a refused answer must not touch the text";
        // The slot's text field is 30 bytes; the reader owns only 27 of them.
        EXPECT_EQ(text[27], 'Z');
        EXPECT_EQ(text[28], 'Z');
    }
}

// --------------------------------------------------------------- SlotAddress

TEST(SlotAddress, ReadsThirtyTwoDigitsAndTheTypeAfterTheFirstMarker)
{
    const string digits = kDigits;
    struct Case { string answer; } cases[] = {
        {"Pos:5 Ende\x03" + digits + "X"},
        {"Pos:5 \x03" + digits + "X Ende"},
        {"Pos:5 \x03" + digits + "X\x03" "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFY Ende"},
    };
    for (const Case& c : cases) {
        const Answer answer(c.answer);
        uint8_t address[16] = {};
        uint8_t type = 0;
        ASSERT_TRUE(proto::SlotAddress(answer.c_str(), address, &type)) << c.answer;
        EXPECT_EQ(Bytes(address, 16), Bytes(kDigitBytes, 16));
        EXPECT_EQ(type, 'X');
    }
}

TEST(SlotAddress, RefusesShortOrIncompleteAnswersAndWritesNothing)
{
    const string digits = kDigits;
    const string cases[] = {
        "Pos:5 Ende\x03" + digits.substr(0, 20),
        "Pos:5 Ende\x03",
        string("Pos:5 Ende\x03") + string("0123456789\0" "ABCDEF0123456789ABCDEF0123X", 38),
        "Pos:5 Ende " + digits + "X",               // no 0x03
        "Pos 5 Ende\x03" + digits + "X",            // no "Pos:"
        "Pos:5 \x03" + digits + "X",                // no "Ende"
        "Fehler: unbekannter Befehl",
    };
    for (const string& text : cases) {
        const Answer answer(text);
        uint8_t address[16];
        std::memset(address, 0x5A, sizeof address);
        uint8_t type = 0x5A;
        EXPECT_FALSE(proto::SlotAddress(answer.c_str(), address, &type)) << text;
        EXPECT_EQ(Bytes(address, 16), string(16, '\x5A')) << text;
        EXPECT_EQ(type, 0x5A) << text;
    }
}

TEST(SlotAddress, PairsReadAsStrtolReadsThem)
{
    // Digits that are not clean hex still give what the pager's tool always
    // made of them.
    const string answer = string("Pos:1 Ende\x03") + " 11GG1-10x+F  FF" + "0000000000000000" + "T";
    uint8_t address[16] = {};
    uint8_t type = 0;
    ASSERT_TRUE(proto::SlotAddress(answer.c_str(), address, &type));
    const uint8_t expected[16] = {0x01, 0x01, 0x00, 0xFF, 0x00, 0x0F, 0x00, 0xFF};
    EXPECT_EQ(Bytes(address, 16), Bytes(expected, 16));
    EXPECT_EQ(type, 'T');
}

// Whatever the address command writes, the address reader gives back, a
// cleared slot's type 0 included.
TEST(SlotAddress, ReadsBackWhatTheAddressCommandWrites)
{
    for (const uint8_t kind : {uint8_t('B'), uint8_t(0)}) {
        for (unsigned first = 0; first < 256; first += 16) {
            uint8_t address[16];
            for (unsigned k = 0; k < 16; ++k) address[k] = static_cast<uint8_t>(first + k);
            char command[96];
            proto::SlotAddressCommand(command, sizeof command, 7, address, kind);
            const char* marker = std::strchr(command, '\x03');
            ASSERT_NE(marker, nullptr);
            const string answer = string("Pos:7 Ende") + marker;
            uint8_t back[16] = {};
            uint8_t type = 0x5A;
            ASSERT_TRUE(proto::SlotAddress(answer.c_str(), back, &type)) << answer;
            EXPECT_EQ(Bytes(back, 16), Bytes(address, 16));
            EXPECT_EQ(type, kind);
        }
    }
}

// --------------------------------------------------------------- LearnReport

TEST(LearnReport, ReadsTheAddressAfterTheFirstColon)
{
    const string digits = kDigits;
    struct Case { string report; const uint8_t* address; uint8_t type; } cases[] = {
        {"Sender empfangen Adresse:" + digits + "X", kDigitBytes, 'X'},
        {"Sender empfangen Adresse:" + digits + "X\r\n", kDigitBytes, 'X'},
        // A colon before "Adresse:" moves the digits to just after it.
        {"Kanal:" + digits + "X Sender empfangen Adresse:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFY",
         kDigitBytes, 'X'},
    };
    for (const Case& c : cases) {
        const Answer report(c.report);
        uint8_t address[16] = {};
        uint8_t type = 0;
        ASSERT_TRUE(proto::LearnReport(report.c_str(), address, &type)) << c.report;
        EXPECT_EQ(Bytes(address, 16), Bytes(c.address, 16));
        EXPECT_EQ(type, c.type);
    }
}

TEST(LearnReport, RefusesReportsWithoutBothKeyWordsOrTooShort)
{
    const string digits = kDigits;
    const string cases[] = {
        "Sender empfangen Adresse:0123",
        "Sender empfangen Adresse:",
        string("Sender empfangen Adresse:") + string("0123\0" "456789ABCDEF0123456789ABCDEF0X", 35),
        "Sender Adresse:" + digits + "X",                      // no "empfangen"
        "Sender empfangen Adresse " + digits + "X",            // no "Adresse:"
        // Colon early, so the 33 characters would have to come from there:
        // here they do not fit before the end.
        "X:empfangen Adresse:",
        "Setze Lernmodus : 1 uebernommen",
    };
    for (const string& text : cases) {
        const Answer report(text);
        uint8_t address[16];
        std::memset(address, 0x5A, sizeof address);
        uint8_t type = 0x5A;
        EXPECT_FALSE(proto::LearnReport(report.c_str(), address, &type)) << text;
        EXPECT_EQ(Bytes(address, 16), string(16, '\x5A')) << text;
        EXPECT_EQ(type, 0x5A) << text;
    }
}

// ------------------------------------------- the type after the 32 digits

// Both readers take the 32 digits and then the type: the character after
// them, or 0 when the text ends there, which is how a slot of type 0 comes
// back (its NUL ends the answer). With fewer than 32 characters nothing is
// read and nothing written. A NUL ends the text whatever follows it. A text
// of 64 characters filled the report without a NUL: if it ends right after
// the digits, its type was cut off, and that fails as a short one does.
using AddressReader = bool (*)(const char*, uint8_t*, uint8_t*);

// `text` with filler (no colon, no 0x03, no key word) put in front until it
// is `length` characters long; 0 leaves it as it is.
string PaddedTo(const string& text, size_t length)
{
    if (length == 0) return text;
    EXPECT_LE(text.size(), length);
    return string(length - text.size(), 'w') + text;
}

void CheckTypeRule(AddressReader reader, const string& head)
{
    const uint8_t plain[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                               0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    // Pair 3 is "6" and 0x03, which strtol reads as 6.
    const uint8_t withEtx[16] = {0x01, 0x23, 0x45, 0x06, 0x89, 0xAB, 0xCD, 0xEF,
                                 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    struct Digits { const char* name; string digits; const uint8_t* bytes; } variants[] = {
        {"upper", "0123456789ABCDEF0123456789ABCDEF", plain},
        {"0x03 inside", string("0123456\x03") + "89ABCDEF0123456789ABCDEF", withEtx},
        {"lower", "0123456789abcdef0123456789abcdef", plain},
    };
    for (const Digits& v : variants) {
        ASSERT_EQ(v.digits.size(), 32u);
        // length: the whole text, tail included, padded in front to so many
        // bytes (0: as it stands).
        struct Case { const char* name; string tail; size_t digits; size_t length; bool read; uint8_t type; } cases[] = {
            {"32 and the end", "", 32, 0, true, 0},
            {"32 and A", "A", 32, 0, true, 'A'},
            {"32 and A and more", "A Ende\r\n", 32, 0, true, 'A'},
            {"32, a NUL, then bait", string("\0" "A", 2), 32, 0, true, 0},
            {"31 and the end", "", 31, 0, false, 0},
            {"31, a NUL, then bait", string("\0" "FA", 3), 31, 0, false, 0},
            {"32 and the end, 63 in all", "", 32, 63, true, 0},
            {"32 and the end, 64 in all: type cut off", "", 32, 64, false, 0},
            {"32 and A, 64 in all", "A", 32, 64, true, 'A'},
            {"32 and the end, a NUL as the 64th byte, then bait", string("\0" "A", 2), 32, 65, true, 0},
        };
        for (const Case& c : cases) {
            const size_t front = c.length ? c.length - c.tail.size() : 0;
            const string text = PaddedTo(head + v.digits.substr(0, c.digits), front) + c.tail;
            SCOPED_TRACE(string(v.name) + ", " + c.name);
            const Answer answer(text);
            uint8_t address[16];
            std::memset(address, 0x5A, sizeof address);
            uint8_t type = 0x5A;
            ASSERT_EQ(reader(answer.c_str(), address, &type), c.read);
            if (c.read) {
                EXPECT_EQ(Bytes(address, 16), Bytes(v.bytes, 16));
                EXPECT_EQ(type, c.type);
            } else {
                EXPECT_EQ(Bytes(address, 16), string(16, '\x5A'));
                EXPECT_EQ(type, 0x5A);
            }
        }
    }
}

TEST(SlotAddress, TypeIsTheCharacterAfterTheDigitsOrZeroAtTheEnd)
{
    CheckTypeRule(proto::SlotAddress, "Pos:5 Ende\x03");
    CheckTypeRule(proto::SlotAddress, "Lesen Pos:5 Adresse Ende\x03");
}

TEST(LearnReport, TypeIsTheCharacterAfterTheDigitsOrZeroAtTheEnd)
{
    CheckTypeRule(proto::LearnReport, "Sender empfangen Adresse:");
    CheckTypeRule(proto::LearnReport, "Funk Sender empfangen Adresse:");
}

// ------------------------------------------------------------------- HexPair

TEST(HexPair, NamedCases)
{
    struct Case { char high, low; unsigned value; } cases[] = {
        {'0', '0', 0x00}, {'f', 'f', 0xFF}, {'F', 'F', 0xFF}, {'a', 'B', 0xAB},
        {' ', '1', 0x01}, {'1', 'G', 0x01}, {'G', '1', 0x00}, {'-', '1', 0xFF},
        {'-', 'F', 0xF1}, {'+', 'F', 0x0F}, {'0', 'x', 0x00}, {'0', 'X', 0x00},
        {' ', ' ', 0x00}, {'1', ' ', 0x01}, {'\t', 'A', 0x0A}, {'\0', '1', 0x00},
        {'1', '\0', 0x01}, {'\xA0', '1', 0x00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(proto::HexPair(c.high, c.low), c.value)
            << "'" << c.high << c.low << "'";
}

TEST(HexPair, AgreesWithStrtolForEveryPairOfBytes)
{
    for (int high = 0; high < 256; ++high) {
        for (int low = 0; low < 256; ++low) {
            const char text[3] = {static_cast<char>(high), static_cast<char>(low), '\0'};
            const uint8_t expected = static_cast<uint8_t>(std::strtol(text, nullptr, 16) & 0xFF);
            ASSERT_EQ(proto::HexPair(text[0], text[1]), expected)
                << "bytes " << high << " " << low;
        }
    }
}

// ---------------------------------------------------------- FirmwareVersion

TEST(FirmwareVersion, LastVersionTextInOrderWins)
{
    struct Case { const char* answer; uint8_t current; uint8_t code; } cases[] = {
        {"Zindelbox Pager V2.3", 1, 23},
        {"V2.0", 1, 20},
        {"V2.5", 1, 25},
        {"V2.1 V2.4", 1, 24},
        {"V2.4 V2.1", 1, 24},     // the order of the tests decides, not the position
        {"V2.05", 1, 20},
        {"Zindelbox Pager V2.6", 1, 1},
        {"Zindelbox Pager V1.3", 1, 1},
        {"", 1, 1},
        {"Fehler: unbekannter Befehl", 22, 22},   // an earlier pager's code stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(proto::FirmwareVersion(c.answer, c.current), c.code) << c.answer;
}

// --------------------------------------------------------------- FrameReport

TEST(FrameReport, WritesReportNumberTextAndNulAndLeavesTheRest)
{
    // One byte more than a report, to see that nothing is written past it.
    unsigned char report[proto::kReportLength + 1];
    std::memset(report, 0xAA, sizeof report);

    ASSERT_EQ(proto::FrameReport(report, ">List Konfiguration"), 19u);
    ASSERT_EQ(proto::FrameReport(report, "Poll!"), 5u);

    unsigned char expected[proto::kReportLength + 1];
    std::memset(expected, 0xAA, sizeof expected);
    std::memcpy(expected, "\0Poll!\0", 7);
    std::memcpy(expected + 7, "Konfiguration\0", 14);   // what the longer report left
    EXPECT_EQ(string(reinterpret_cast<char*>(report), sizeof report),
              string(reinterpret_cast<char*>(expected), sizeof expected));
}

TEST(FrameReport, CarriesControlBytesUnchanged)
{
    unsigned char report[proto::kReportLength] = {};
    const char text[] = ">SetzeT:5 \x02H\xE4llo\x03 Ende";
    ASSERT_EQ(proto::FrameReport(report, text), std::strlen(text));
    EXPECT_EQ(string(reinterpret_cast<char*>(report + 1)), string(text));
    EXPECT_EQ(proto::FrameReport(report, proto::kSetGerman), 15u);
    EXPECT_EQ(report[15], '\n');
    EXPECT_EQ(report[16], 0);
}

TEST(FrameReport, CutsAnOverlongTextAtSixtyThreeCharacters)
{
    struct Case { size_t length; size_t framed; } cases[] = {
        {0, 0}, {62, 62}, {63, 63}, {64, 63}, {100, 63},
    };
    for (const Case& c : cases) {
        unsigned char report[proto::kReportLength + 1];
        std::memset(report, 0xAA, sizeof report);
        const string text(c.length, 'T');
        EXPECT_EQ(proto::FrameReport(report, text.c_str()), c.framed) << c.length;
        EXPECT_EQ(report[0], 0);
        EXPECT_EQ(string(reinterpret_cast<char*>(report + 1), c.framed), string(c.framed, 'T'));
        EXPECT_EQ(report[1 + c.framed], 0) << c.length;
        EXPECT_EQ(report[proto::kReportLength], 0xAA) << "wrote past the report";
    }
}

// ---------------------------------------------------------------- CopyAnswer

TEST(CopyAnswer, StopsAtTheNulTheReadLengthOrSixtyFourCharacters)
{
    unsigned char full[65];
    for (size_t i = 0; i < sizeof full; ++i) full[i] = static_cast<unsigned char>('A' + i % 26);
    full[10] = 0xE4;   // single-byte text stays as it is

    struct Case { size_t nulAt; size_t reportLength; size_t copied; } cases[] = {
        {65, 64, 64},   // no NUL in the 64 data bytes: all of them
        {65, 65, 64},   // never more than 64, whatever the read says
        {20, 64, 20},
        {0, 64, 0},
        {65, 5, 5},     // a short read: only what was delivered
        {65, 0, 0},
    };
    for (const Case& c : cases) {
        unsigned char report[65];
        std::memcpy(report, full, sizeof report);
        if (c.nulAt < sizeof report) report[c.nulAt] = 0;
        char answer[96];
        std::memset(answer, 'z', sizeof answer);
        proto::CopyAnswer(answer, report, c.reportLength);
        EXPECT_EQ(std::strlen(answer), c.copied) << c.nulAt << " " << c.reportLength;
        EXPECT_EQ(std::memcmp(answer, report, c.copied), 0);
        EXPECT_EQ(answer[65], 'z') << "wrote past the answer";
    }
}

// ----------------------------------------------------------- Command texts

TEST(Commands, SlotCommandsForAKnownSlot)
{
    char out[96];
    proto::SlotReadTextCommand(out, sizeof out, 0);
    EXPECT_STREQ(out, ">LeseT:0");
    proto::SlotReadAddressCommand(out, sizeof out, 63);
    EXPECT_STREQ(out, ">LeseA:63");

    proto::SlotTextCommand(out, sizeof out, 5, "Hello");
    EXPECT_EQ(string(out), ">SetzeT:5 \x02" "Hello\x03 Ende");
    proto::SlotTextCommand(out, sizeof out, 5, "");
    EXPECT_EQ(string(out), ">SetzeT:5 \x02\x03 Ende");

    const uint8_t address[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    proto::SlotAddressCommand(out, sizeof out, 5, address, 'B');
    EXPECT_EQ(string(out), ">SetzeA:5 \x03" "00112233445566778899AABBCCDDEEFF" "B Ende");
}

TEST(Commands, AddressCommandOfAClearedSlotEndsAfterTheDigits)
{
    char out[96];
    const uint8_t zero[16] = {};
    proto::SlotAddressCommand(out, sizeof out, 12, zero, 0);
    EXPECT_EQ(string(out), ">SetzeA:12 \x03" + string(32, '0'));
}

TEST(Commands, TextCommandCutsTheTextAtTwentySixBytes)
{
    char out[96];
    proto::SlotTextCommand(out, sizeof out, 63, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_EQ(string(out), ">SetzeT:63 \x02" "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x03 Ende");
    EXPECT_LE(std::strlen(out), proto::kMaxCommandLength);
}

TEST(Commands, SettingsValues)
{
    struct Case { uint8_t value; const char* vibration; const char* konfiguration; } cases[] = {
        {0, ">Setze E_Vibration:000", ">Setze Konfiguration:0"},
        {5, ">Setze E_Vibration:005", ">Setze Konfiguration:5"},
        {12, ">Setze E_Vibration:012", ">Setze Konfiguration:12"},
        {200, ">Setze E_Vibration:200", ">Setze Konfiguration:200"},
        {255, ">Setze E_Vibration:255", ">Setze Konfiguration:255"},
    };
    for (const Case& c : cases) {
        char out[96];
        proto::EVibrationCommand(out, sizeof out, c.value);
        EXPECT_STREQ(out, c.vibration);
        proto::KonfigurationCommand(out, sizeof out, c.value);
        EXPECT_STREQ(out, c.konfiguration);
    }
}

TEST(Commands, PagerNameIsCutToFitOneReport)
{
    struct Case { string name; string sent; } cases[] = {
        {"", ""},
        {"  Zindelbox  ", "  Zindelbox  "},
        {"M\xFC" "ller", "M\xFC" "ller"},
        {string(45, 'n'), string(45, 'n')},
        {string(46, 'n'), string(45, 'n')},
        {string(60, 'n'), string(45, 'n')},
    };
    for (const Case& c : cases) {
        char out[96];
        proto::PagerNameCommand(out, sizeof out, c.name);
        EXPECT_EQ(string(out), ">Setze Adresstext:" + c.sent) << c.name;
        EXPECT_LE(std::strlen(out), proto::kMaxCommandLength);
    }
}

// Each formatter keeps to the size it was given.
TEST(Commands, StayInsideTheGivenSize)
{
    const size_t size = 12;
    void (*const formatters[])(char*, size_t) = {
        [](char* out, size_t n) { proto::SlotReadTextCommand(out, n, 4000000000u); },
        [](char* out, size_t n) { proto::SlotReadAddressCommand(out, n, 4000000000u); },
        [](char* out, size_t n) { proto::SlotTextCommand(out, n, 63, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"); },
        [](char* out, size_t n) {
            const uint8_t a[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            proto::SlotAddressCommand(out, n, 63, a, 'B');
        },
        [](char* out, size_t n) { proto::EVibrationCommand(out, n, 255); },
        [](char* out, size_t n) { proto::KonfigurationCommand(out, n, 255); },
        [](char* out, size_t n) { proto::PagerNameCommand(out, n, string(60, 'n')); },
    };
    for (size_t i = 0; i < sizeof formatters / sizeof formatters[0]; ++i) {
        char out[96];
        std::memset(out, '#', sizeof out);
        formatters[i](out, size);
        EXPECT_EQ(std::strlen(out), size - 1) << "formatter " << i;
        EXPECT_EQ(out[size], '#') << "formatter " << i << " wrote past its size";
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/PagFormat.h"
#include "tests/support/PaddedPag.h"

using namespace std::string_literals;

namespace {

pag::Entry MakeEntry(const std::string& text, uint8_t firstByte, uint8_t type)
{
    pag::Entry e;
    e.text = text;
    for (size_t i = 0; i < pag::kAddressBytes; ++i) e.address[i] = uint8_t(firstByte + i * 17);
    e.type = type;
    return e;
}

// An entry whose 16 address bytes are all `byte`.
pag::Entry FilledEntry(const std::string& text, uint8_t byte, uint8_t type)
{
    pag::Entry e;
    e.text = text;
    std::memset(e.address, byte, sizeof e.address);
    e.type = type;
    return e;
}

// What a file of these bytes opens to, read from a real file as the
// window reads it.
pag::FileRead ReadThroughFile(const std::string& bytes, unsigned count = 64)
{
    std::FILE* file = std::tmpfile();
    EXPECT_NE(nullptr, file);
    if (!file) return pag::FileRead();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    pag::FileRead read = pag::ReadFile(file, count);
    std::fclose(file);
    return read;
}

void ExpectEntry(const pag::Entry& expected, const std::optional<pag::Entry>& got)
{
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(expected.text, got->text);
    EXPECT_EQ(0, std::memcmp(expected.address, got->address, pag::kAddressBytes));
    EXPECT_EQ(expected.type, got->type);
}

unsigned ChargingBitsOf(const pag::Settings& settings)
{
    return (settings.receiveWhileCharging ? 1u : 0u) + (settings.stayOnAfterCharging ? 2u : 0u);
}

// Every setting the file set, as the settings it was written from.
void ExpectSettings(const pag::Settings& expected, const pag::FileRead& read)
{
    EXPECT_EQ(expected.pagerName, read.pagerName);
    EXPECT_EQ(expected.eVibration, read.eVibration);
    EXPECT_EQ(expected.battery, read.battery);
    EXPECT_EQ(ChargingBitsOf(expected), read.charging);
    EXPECT_EQ(expected.english, read.english);
}

using Kind = pag::LogLine::Kind;
using Log = std::vector<std::pair<Kind, std::string>>;

Log LogOf(const pag::FileRead& read)
{
    Log log;
    for (const pag::LogLine& line : read.log) log.emplace_back(line.kind, line.text);
    return log;
}

// Two readings alike in everything they give.
void ExpectSameRead(const pag::FileRead& want, const pag::FileRead& got)
{
    EXPECT_EQ(want.pagerName, got.pagerName);
    EXPECT_EQ(want.eVibration, got.eVibration);
    EXPECT_EQ(want.battery, got.battery);
    EXPECT_EQ(want.charging, got.charging);
    EXPECT_EQ(want.english, got.english);
    ASSERT_EQ(want.entries.size(), got.entries.size());
    for (size_t slot = 0; slot < want.entries.size(); ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(want.entries[slot].has_value(), got.entries[slot].has_value());
        if (want.entries[slot]) ExpectEntry(*want.entries[slot], got.entries[slot]);
    }
    EXPECT_EQ(want.entryCount, got.entryCount);
    EXPECT_EQ(LogOf(want), LogOf(got));
    EXPECT_EQ(want.stop, got.stop);
    EXPECT_EQ(want.lines, got.lines);
}

std::string Hex32(const char* pattern)
{
    std::string s;
    while (s.size() < pag::kAddressDigits) s += pattern;
    return s.substr(0, pag::kAddressDigits);
}

}  // namespace

// ---- Writer ----

TEST(PagWriter, WritesTheExactBytesOfSettingsAndEntries)
{
    pag::Settings settings;
    settings.pagerName = "  Zindelbox  ";
    settings.eVibration = 13;
    settings.battery = true;
    settings.receiveWhileCharging = false;
    settings.stayOnAfterCharging = true;
    settings.english = true;

    pag::Entry entries[3];
    const uint8_t full[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                              0x00, 0x0A, 0x10, 0xA0, 0xFF, 0x7F, 0x80, 0x09};
    entries[0].text = "Haust\xFCr";  // a full slot, non-ASCII text
    std::memcpy(entries[0].address, full, 16);
    entries[0].type = '1';
    entries[1].text = "Alt";                         // a freed slot keeps its text
    entries[2] = MakeEntry("", 0xA0, 0x00);           // full, empty text, type 0

    const std::string expected =
        "Pagername:  Zindelbox  \r\n"
        "Summer:13\r\n"
        "Batterie:1\r\n"
        "LEmpfang:2\r\n"
        "Sprache:1\r\n"
        "Eintrag:000 Haust\xFCr\t0123456789ABCDEF000A10A0FF7F8009" "1\r\n"
        "Eintrag:001 Alt\t00000000000000000000000000000000\0\r\n"
        "Eintrag:002 \tA0B1C2D3E4F5061728394A5B6C7D8E9F\0\r\n"s;
    const pag::FileImage image = pag::FileBytes(settings, entries, 3);
    EXPECT_EQ(expected, image.bytes);
    EXPECT_TRUE(image.changes.empty());
}

TEST(PagWriter, SettingsLinesCoverEveryCombination)
{
    struct Case {
        bool battery, receive, stay, english;
        uint8_t eVibration;
        const char* expected;
    };
    const Case cases[] = {
        {false, false, false, false, 0,
         "Pagername:x\r\nSummer:0\r\nBatterie:0\r\nLEmpfang:0\r\nSprache:0\r\n"},
        {false, true, false, false, 255,
         "Pagername:x\r\nSummer:255\r\nBatterie:0\r\nLEmpfang:1\r\nSprache:0\r\n"},
        {true, true, true, true, 7,
         "Pagername:x\r\nSummer:7\r\nBatterie:1\r\nLEmpfang:3\r\nSprache:1\r\n"},
    };
    for (const Case& c : cases) {
        pag::Settings s;
        s.pagerName = "x";
        s.battery = c.battery;
        s.receiveWhileCharging = c.receive;
        s.stayOnAfterCharging = c.stay;
        s.english = c.english;
        s.eVibration = c.eVibration;
        EXPECT_EQ(c.expected, pag::SettingsLines(s));
    }
}

TEST(PagWriter, EntryTextStopsAtItsNulAndAt26Bytes)
{
    pag::Entry e;
    e.text = "abc\0def"s;
    EXPECT_EQ("Eintrag:007 abc\t" + Hex32("0") + "\0\r\n"s, pag::EntryLine(7, e));

    e.text = std::string(30, 'x');
    EXPECT_EQ("Eintrag:063 " + std::string(26, 'x') + "\t" + Hex32("0") + "\0\r\n"s,
              pag::EntryLine(63, e));
}

// ---- Round trip through the reader's functions ----

TEST(PagRoundTrip, EveryWrittenFileReadsBackExactly)
{
    pag::Settings settings;
    settings.pagerName = "K\xFC" "che \x80 Pagername:";  // a name longer than the edit allows
    settings.eVibration = 10;
    settings.battery = false;
    settings.receiveWhileCharging = true;
    settings.stayOnAfterCharging = true;
    settings.english = false;

    std::vector<pag::Entry> entries(64);
    const char* texts[] = {
        "",
        "K\xFC" "che \x80",
        "abcdefghijklmnopqrstuvwxyz",  // 26
        "say Sprache:1 now",
        "Summer:5",
        "Pagername:evil",
        "Eintrag:999 x",
        "tab\there",
        "ends in tab\t",
        "\t",
        "two\t\ttabs",
        "cr\rinside",
        "  blanks  ",
    };
    const uint8_t types[] = {0x00, '1', '2', '\t', ' ', '\r', 0xFF, 'A', '0', 0x7F};
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i] = MakeEntry(texts[i % (sizeof texts / sizeof *texts)], uint8_t(i * 3),
                               types[i % (sizeof types / sizeof *types)]);
    }
    // A freed slot: all-zero address, type 0, text kept.
    std::memset(entries[40].address, 0, sizeof entries[40].address);
    entries[40].type = 0;

    const pag::FileRead back = ReadThroughFile(pag::FileBytes(settings, entries.data(), entries.size()).bytes);

    EXPECT_EQ(pag::Stop::EndOfFile, back.stop);
    EXPECT_TRUE(pag::ArmsWrite(back));
    EXPECT_EQ(69u, back.lines);
    EXPECT_EQ(64u, back.entryCount);
    ExpectSettings(settings, back);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        ExpectEntry(entries[i], back.entries[i]);
    }
}

// The loss that stays: the settings byte keeps the low bits, the ones its
// controls show.
TEST(PagRoundTrip, SummerKeepsTheLowFourBits)
{
    pag::Settings settings;
    settings.eVibration = 0xF6;
    const pag::FileRead back = ReadThroughFile(pag::FileBytes(settings, nullptr, 0).bytes, 0);
    EXPECT_EQ(6, back.eVibration);
    EXPECT_EQ(pag::Stop::EndOfFile, back.stop);
}

// ---- Bytes a line cannot carry ----

// A piece holds at most 511 bytes and ends after LF, so with CR LF a line
// reads as one piece only with at most 509 bytes before its CR: a name of
// 499 bytes. A longer one is cut to those.
TEST(PagSanitise, LongNameIsCutToTheLongestThatReadsBack)
{
    ASSERT_EQ(509u, pag::kMaxLineBytes);
    ASSERT_EQ(499u, pag::kMaxPagerName);
    const size_t lengths[] = {498, 499, 500, 509, 510, 600, 2000};
    for (size_t length : lengths) {
        SCOPED_TRACE(length);
        std::string name;
        for (size_t i = 0; i < length; ++i) name += char('a' + i % 26);
        pag::Settings settings;
        settings.pagerName = name;
        settings.english = true;
        pag::Entry entries[2] = {MakeEntry("eins", 1, '1'), MakeEntry("zwei", 2, '2')};

        const pag::FileImage image = pag::FileBytes(settings, entries, 2);
        const std::string written = name.substr(0, 499);
        EXPECT_EQ(0u, image.bytes.find("Pagername:" + written + "\r\nSummer:0\r\n"));
        if (length > 499) {
            ASSERT_EQ(1u, image.changes.size());
            EXPECT_EQ(pag::WriteChange::Kind::NameCut, image.changes[0].kind);
            EXPECT_EQ(length, image.changes[0].length);
        } else {
            EXPECT_TRUE(image.changes.empty());
        }
        // The longest name fills the reader's piece exactly.
        EXPECT_EQ(10 + written.size() + 2, pag::PieceLength(image.bytes.data(), image.bytes.size()));

        const pag::FileRead back = ReadThroughFile(image.bytes, 2);
        EXPECT_EQ(pag::Stop::EndOfFile, back.stop);
        EXPECT_EQ(written, back.pagerName);
        EXPECT_EQ(true, back.english);
        ExpectEntry(entries[0], back.entries[0]);
        ExpectEntry(entries[1], back.entries[1]);
    }
}

// A LF would end its line early. In a name or text it becomes a blank; a
// type LF becomes 0, what the reader made of that line's slot before.
TEST(PagSanitise, LineFeedsBecomeTheNearestValueThatReadsBack)
{
    pag::Settings settings;
    settings.pagerName = "\nK\xFC" "che\n\nSprache:0\n";
    settings.english = true;
    settings.battery = true;
    pag::Entry entries[4] = {MakeEntry("a\nb", 1, '1'), MakeEntry("\nPagername:x\n", 2, '\n'),
                             MakeEntry("ende\n", 3, '\n'), MakeEntry(std::string(26, '\n'), 4, '4')};

    const pag::FileImage image = pag::FileBytes(settings, entries, 4);
    EXPECT_EQ(9u, size_t(std::count(image.bytes.begin(), image.bytes.end(), '\n')));
    using Kind = pag::WriteChange::Kind;
    const std::vector<std::pair<Kind, unsigned>> expected = {
        {Kind::NameLineFeed, 0}, {Kind::TextLineFeed, 0}, {Kind::TextLineFeed, 1}, {Kind::TypeLineFeed, 1},
        {Kind::TextLineFeed, 2}, {Kind::TypeLineFeed, 2}, {Kind::TextLineFeed, 3}};
    std::vector<std::pair<Kind, unsigned>> got;
    for (const pag::WriteChange& c : image.changes) got.emplace_back(c.kind, c.slot);
    EXPECT_EQ(expected, got);

    const pag::FileRead back = ReadThroughFile(image.bytes, 4);
    EXPECT_EQ(pag::Stop::EndOfFile, back.stop);
    EXPECT_EQ(9u, back.lines);
    EXPECT_EQ(" K\xFC" "che  Sprache:0 ", back.pagerName);
    EXPECT_EQ(true, back.english);
    EXPECT_EQ(true, back.battery);
    ExpectEntry(MakeEntry("a b", 1, '1'), back.entries[0]);
    ExpectEntry(MakeEntry(" Pagername:x ", 2, 0), back.entries[1]);
    ExpectEntry(MakeEntry("ende ", 3, 0), back.entries[2]);
    ExpectEntry(MakeEntry(std::string(26, ' '), 4, '4'), back.entries[3]);
}

TEST(PagSanitise, ChangeNotesSayWhatWasWritten)
{
    using Kind = pag::WriteChange::Kind;
    EXPECT_EQ("Saved: line feed in the pager name written as a blank",
              pag::ChangeNote({Kind::NameLineFeed, 0, 0}));
    EXPECT_EQ("Saved: pager name of 600 bytes cut to its first 499", pag::ChangeNote({Kind::NameCut, 0, 600}));
    EXPECT_EQ("Saved: line feed in the text of slot 1 written as a blank",
              pag::ChangeNote({Kind::TextLineFeed, 0, 0}));
    EXPECT_EQ("Saved: type line feed of slot 64 written as 0", pag::ChangeNote({Kind::TypeLineFeed, 63, 0}));
}

// Files the writer made before these bytes were mended still read as they
// always did: the reader has not changed.
TEST(PagSanitise, OldWritersFilesReadAsBefore)
{
    const std::string hex = Hex32("12");
    const std::string tail = "Summer:5\r\nBatterie:1\r\nLEmpfang:3\r\nSprache:1\r\n";

    // A 500-byte name: the piece ends on its CR, line 2 is the bare LF.
    const pag::FileRead longName = pag::ReadBytes("Pagername:" + std::string(500, 'n') + "\r\n" + tail +
                                                      "Eintrag:000 a\t" + hex + "1\r\n",
                                                  64);
    EXPECT_EQ(pag::Stop::UnknownLine, longName.stop);
    EXPECT_EQ(2u, longName.lines);
    EXPECT_EQ(std::string(500, 'n') + "\r", longName.pagerName);
    EXPECT_FALSE(longName.eVibration);
    EXPECT_FALSE(longName.battery);
    EXPECT_FALSE(longName.entries[0]);

    // A LF in a text: its entry has no TAB and is counted but not loaded;
    // the rest of the line has no key and ends the reading.
    const pag::FileRead lfText = pag::ReadBytes("Pagername:p\r\n" + tail + "Eintrag:000 ab\ncd\t" + hex +
                                                    "1\r\n" + "Eintrag:001 x\t" + hex + "2\r\n",
                                                64);
    EXPECT_EQ(pag::Stop::UnknownLine, lfText.stop);
    EXPECT_EQ(1u, lfText.entryCount);
    EXPECT_EQ(true, lfText.battery);
    EXPECT_FALSE(lfText.entries[0]);
    EXPECT_FALSE(lfText.entries[1]);

    // A type LF: the entry reads with type 0, the CR LF after it aborts.
    const pag::FileRead lfType = pag::ReadBytes("Eintrag:000 a\t" + hex + "\n\r\nEintrag:001 b\t" + hex + "2\r\n", 64);
    EXPECT_EQ(pag::Stop::UnknownLine, lfType.stop);
    ExpectEntry(FilledEntry("a", 0x12, 0), lfType.entries[0]);
    EXPECT_FALSE(lfType.entries[1]);
}

// ---- A whole file and what it sets ----

// Each line is echoed as read (up to a NUL), then come its markers; entry
// lines fill the slots in file order, accepted or not, and lines past the
// last slot are only echoed; a line without a key is echoed and ends it.
TEST(PagRead, EachLineIsEchoedThenWhatItSetsIsLogged)
{
    const std::string hex = Hex32("0A");
    const std::string lines[] = {
        "Pagername:Name\r\n",
        "Summer:12\r\n",
        "Summer:5\n",
        "Summer:10\r\n",
        "Batterie:1\r\n",
        "Batterie:0\r\n",
        "LEmpfang:2\r\n",
        "Sprache:\r\n",
        "Eintrag:000 " + std::string(27, 'x') + "\t" + hex + "1\r\n",
        "Eintrag:000 ok\t" + hex + "\0\r\n"s,
        "Eintrag:002 past the last slot\t" + hex + "1\r\n",
        "Hallo\r\n",
        "Sprache:0\r\n",
    };
    std::string file;
    for (const std::string& line : lines) file += line;

    const pag::FileRead read = pag::ReadBytes(file, 2);

    const Log expected = {
        {Kind::Echo, lines[0]},   {Kind::Marker, "PAGERNAME\n"},
        {Kind::Echo, lines[1]},   {Kind::Marker, "SUMMER LEISE\n"}, {Kind::Marker, "SUMMER\n"},
        {Kind::Echo, lines[2]},   {Kind::Marker, "SUMMER AUS\n"},   {Kind::Marker, "SUMMER\n"},
        {Kind::Echo, lines[3]},   {Kind::Marker, "SUMMER LAUT\n"},  {Kind::Marker, "SUMMER\n"},
        {Kind::Echo, lines[4]},
        {Kind::Echo, lines[5]},   {Kind::Marker, "BATTERIE\n"},
        {Kind::Echo, lines[6]},   {Kind::Marker, "LEMPFANG\n"},
        {Kind::Echo, lines[7]},   {Kind::Marker, "SPRACHE\n"},
        {Kind::Echo, lines[8]},   {Kind::Count, "TN:1\n"},
        {Kind::Echo, "Eintrag:000 ok\t" + hex}, {Kind::Count, "TN:2\n"},
        {Kind::Echo, lines[10]},
        {Kind::Echo, lines[11]},
    };
    EXPECT_EQ(expected, LogOf(read));
    EXPECT_EQ(pag::Stop::UnknownLine, read.stop);
    EXPECT_EQ(12u, read.lines);
    EXPECT_EQ(2u, read.entryCount);

    // The last line of each key wins; the line after the stop is not read.
    EXPECT_EQ("Name"s, read.pagerName);
    EXPECT_EQ(10, read.eVibration);
    EXPECT_EQ(false, read.battery);
    EXPECT_EQ(2u, read.charging);
    EXPECT_EQ(true, read.english);
    ASSERT_EQ(2u, read.entries.size());
    EXPECT_FALSE(read.entries[0]);
    ExpectEntry(FilledEntry("ok", 0x0A, 0), read.entries[1]);
}

// A setting no line set stays unset; an entry that is not accepted leaves
// its slot unset, and the next entry goes to the next slot.
TEST(PagRead, WhatNoLineSetStaysUnset)
{
    const std::string hex = Hex32("3C");
    const pag::FileRead read =
        pag::ReadBytes("Sprache:0\r\nEintrag:000 kein Tab\r\nEintrag:001 gut\t" + hex + "G\r\n", 4);
    EXPECT_EQ(pag::Stop::EndOfFile, read.stop);
    EXPECT_EQ(3u, read.lines);
    EXPECT_FALSE(read.pagerName);
    EXPECT_FALSE(read.eVibration);
    EXPECT_FALSE(read.battery);
    EXPECT_FALSE(read.charging);
    EXPECT_EQ(false, read.english);
    ASSERT_EQ(4u, read.entries.size());
    EXPECT_FALSE(read.entries[0]);
    ExpectEntry(FilledEntry("gut", 0x3C, 'G'), read.entries[1]);
    EXPECT_FALSE(read.entries[2]);
    EXPECT_FALSE(read.entries[3]);
    EXPECT_EQ(2u, read.entryCount);
}

// Only a file read to its end with at least one entry accepted stands for
// data entered: what the lines before a stop set still holds, but it is
// not the pager's table.
TEST(PagRead, OnlyAWholeFileWithAnAcceptedEntryArmsTheWrite)
{
    const std::string hex = Hex32("21");
    const std::string settings = "Pagername:P\r\nSummer:5\r\nBatterie:1\r\nLEmpfang:3\r\nSprache:1\r\n";
    const std::string entries = "Eintrag:000 a\t" + hex + "1\r\nEintrag:001 b\t" + hex + "2\r\n" +
                                "Eintrag:002 c\t" + hex + "3\r\n";
    const std::string refused = "Eintrag:000 " + std::string(27, 'x') + "\t" + hex + "1\r\nEintrag:001\t" + hex +
                                "2\r\n";
    std::string sixtyFive;
    for (int i = 0; i < 65; ++i) sixtyFive += "Eintrag:000 e\t" + hex + "1\r\n";
    struct Case {
        const char* what;
        std::string file;
        pag::Stop stop;
        bool arms;
    };
    const Case cases[] = {
        {"empty", "", pag::Stop::EndOfFile, false},
        {"settings only", settings, pag::Stop::EndOfFile, false},
        {"settings, unknown line", settings + "Hallo\r\n", pag::Stop::UnknownLine, false},
        {"settings, entries, unknown line", settings + entries + "Hallo\r\n", pag::Stop::UnknownLine, false},
        {"entries, trailing empty line", entries + "\r\n", pag::Stop::UnknownLine, false},
        {"only refused entries", settings + refused, pag::Stop::EndOfFile, false},
        {"settings and entries", settings + entries, pag::Stop::EndOfFile, true},
        {"a refused entry, then one", refused + "Eintrag:002 c\t" + hex + "3", pag::Stop::EndOfFile, true},
        {"more entries than slots", sixtyFive, pag::Stop::EndOfFile, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pag::FileRead read = ReadThroughFile(c.file);
        EXPECT_EQ(c.stop, read.stop);
        EXPECT_EQ(c.arms, pag::ArmsWrite(read));
    }
}

// A read error is no end of file, even after whole lines with entries; a
// line it cuts short is read, and the error is why the reading stopped.
TEST(PagRead, ReadErrorStopsTheReadingAndArmsNothing)
{
    struct Failing {
        std::string bytes;
        size_t at = 0;
    };
    const auto readThenFail = [](void* cookie, char* buffer, size_t size) -> ssize_t {
        Failing& f = *static_cast<Failing*>(cookie);
        if (f.at >= f.bytes.size()) {
            errno = EIO;
            return -1;
        }
        const size_t n = std::min(size, f.bytes.size() - f.at);
        std::memcpy(buffer, f.bytes.data() + f.at, n);
        f.at += n;
        return static_cast<ssize_t>(n);
    };
    const std::string hex = Hex32("44");
    struct Case {
        const char* what;
        std::string bytes;
        size_t lines;
        unsigned entries;
    };
    const Case cases[] = {
        {"nothing read", "", 0, 0},
        {"after whole lines", "Sprache:1\r\nEintrag:000 a\t" + hex + "1\r\n", 2, 1},
        {"in the middle of a line", "Sprache:1\r\nEintrag:000 a\t" + hex + "1\r\nSumm", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Failing source{c.bytes};
        cookie_io_functions_t io = {};
        io.read = readThenFail;
        std::FILE* file = fopencookie(&source, "rb", io);
        ASSERT_NE(nullptr, file);
        const pag::FileRead read = pag::ReadFile(file, 64);
        std::fclose(file);

        EXPECT_EQ(pag::Stop::ReadError, read.stop);
        EXPECT_EQ(c.lines, read.lines);
        EXPECT_EQ(c.entries, read.entryCount);
        if (c.lines > 0) {
            EXPECT_EQ(true, read.english);
        }
        EXPECT_FALSE(pag::ArmsWrite(read));
    }
}

// A folder opens as a file on this system, but reading it fails.
TEST(PagRead, FolderIsAReadError)
{
    std::FILE* folder = std::fopen(::testing::TempDir().c_str(), "rb");
    ASSERT_NE(nullptr, folder);
    const pag::FileRead read = pag::ReadFile(folder, 64);
    std::fclose(folder);
    EXPECT_EQ(pag::Stop::ReadError, read.stop);
    EXPECT_EQ(0u, read.lines);
    EXPECT_TRUE(read.log.empty());
}

// ---- Pieces ----

TEST(PagPieces, PieceEndsAfterLfOrWhenFull)
{
    struct Case {
        std::string data;
        size_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"abc\ndef", 4},
        {"\n\n", 1},
        {"ab\r\ncd", 4},
        {"a\0b\nc"s, 4},
        {std::string(510, 'x') + "\n", 511},
        {std::string(511, 'x') + "\n", 511},
        {std::string(2000, 'x'), 511},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, pag::PieceLength(c.data.data(), c.data.size())) << c.data.size();
}

// A file and its bytes open to the same: the reading the tests and the
// fuzzing check is the one the window runs.
TEST(PagPieces, AFileAndItsBytesReadAlike)
{
    const std::string hex = Hex32("5E");
    const std::string inputs[] = {
        "",
        "Pagername:" + std::string(700, 'n') + "\r\nSummer:3\r\n",
        "Sprache:1\r\nEintrag:000 x\t" + hex + "\0\r\nEintrag:001 y\t" + hex + "Z",
        "Eintrag:000 a\t" + hex + "1\r\n\r\nSprache:1\r\n",
        "\0Batterie:0\r\nLEmpfang:1\n",
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.size());
        ExpectSameRead(pag::ReadBytes(input, 2), ReadThroughFile(input, 2));
    }
}

// A piece that is no line of its own ends the reading as a line without a
// key does: the rest of a line cut at a piece's size, and a piece without a
// LF that holds lines ended by CR alone, short or cut. Files of the
// writer's lines, LF-only files, the first piece of a long line, and a last
// line without a line end or ended by a CR alone read as before.
TEST(PagPieces, PiecesThatAreNoLineEndTheReading)
{
    pag::Settings settings;
    settings.pagerName = "Aus Datei";
    settings.eVibration = 5;
    settings.english = true;
    std::vector<pag::Entry> entries;
    for (unsigned i = 0; i < 64; ++i) entries.push_back(MakeEntry("Eintrag " + std::to_string(i), uint8_t(i), 'E'));
    const std::string written = pag::FileBytes(settings, entries.data(), entries.size()).bytes;
    const auto lineEndsAs = [&](const std::string& end) {
        std::string out;
        for (size_t at = 0, crlf; at < written.size(); at = crlf + 2) {
            crlf = written.find("\r\n", at);
            out += written.substr(at, crlf - at) + end;
        }
        return out;
    };
    const std::string n500(500, 'n');
    // 511 bytes that end the file without a LF: no piece follows, no cut.
    const std::string lastFull = "Pagername:a\rb" + std::string(pag::kPieceSize - 13, 'z');
    // The tool's settings lines with CR alone: one short piece, no LF.
    pag::Settings shortSettings;
    shortSettings.pagerName = "FileName";
    shortSettings.eVibration = 2;
    std::string crAloneSettings = pag::SettingsLines(shortSettings);
    for (size_t at; (at = crAloneSettings.find("\r\n")) != std::string::npos;) crAloneSettings.erase(at + 1, 1);
    ASSERT_EQ("Pagername:FileName\rSummer:2\rBatterie:0\rLEmpfang:0\rSprache:0\r", crAloneSettings);
    ASSERT_EQ(60u, crAloneSettings.size());

    struct Case {
        const char* what;
        std::string bytes;
        pag::Stop stop;
        size_t lines;
        std::optional<std::string> name;
        std::optional<bool> english;
        unsigned entryCount;
    };
    const Case cases[] = {
        {"the writer's file", written, pag::Stop::EndOfFile, 69, "Aus Datei", true, 64},
        {"LF alone", lineEndsAs("\n"), pag::Stop::EndOfFile, 69, "Aus Datei", true, 64},
        // Its first piece holds the settings lines and more: not even the
        // name of its first line is taken.
        {"CR alone", lineEndsAs("\r"), pag::Stop::UnknownLine, 1, std::nullopt, std::nullopt, 0},
        {"CR alone, one piece only", "Sprache:1\rBatterie:1\r", pag::Stop::UnknownLine, 1, std::nullopt,
         std::nullopt, 0},
        {"the settings lines, CR alone", crAloneSettings, pag::Stop::UnknownLine, 1, std::nullopt, std::nullopt, 0},
        {"CR alone after a CR LF line", "Sprache:0\r\nBatterie:1\rLEmpfang:3\r", pag::Stop::UnknownLine, 2,
         std::nullopt, false, 0},
        {"a CR inside a line ended by CR LF", "Pagername:a\rb\r\nSprache:1\r\n", pag::Stop::EndOfFile, 2, "a\rb",
         true, 0},
        {"a last line without a line end", "Sprache:0\r\nPagername:ab", pag::Stop::EndOfFile, 2, "ab", false, 0},
        {"a last line ended by a CR alone", "Sprache:0\r\nPagername:ab\r", pag::Stop::EndOfFile, 2, "ab\r", false,
         0},
        {"a file of one line ended by a CR alone", "Pagername:ab\r", pag::Stop::EndOfFile, 1, "ab\r", std::nullopt,
         0},
        {"a long first line: its first piece, then its rest",
         "Pagername:" + std::string(600, 'n') + "\r\nSprache:1\r\n", pag::Stop::UnknownLine, 2,
         std::string(501, 'n'), std::nullopt, 0},
        {"the rest of a line holds a key", "Pagername:" + n500 + "x" + "Sprache:1\r\nSprache:0\r\n",
         pag::Stop::UnknownLine, 2, n500 + "x", std::nullopt, 0},
        {"a cut piece ends on the CR of a CR LF", "Pagername:" + n500 + "\r\nSprache:1\r\n", pag::Stop::UnknownLine,
         2, n500 + "\r", std::nullopt, 0},
        {"a cut piece ends on a CR alone", "Pagername:" + n500 + "\rSprache:1\r\n", pag::Stop::UnknownLine, 1,
         std::nullopt, std::nullopt, 0},
        {"a cut piece holds a CR", "Pagername:" + std::string(200, 'n') + "\r" + n500 + "\r\nSprache:1\r\n",
         pag::Stop::UnknownLine, 1, std::nullopt, std::nullopt, 0},
        {"the longest line the writer makes", "Pagername:" + std::string(499, 'n') + "\r\nSprache:1\r\n",
         pag::Stop::EndOfFile, 2, std::string(499, 'n'), true, 0},
        {"a full last piece holds a CR", "Sprache:0\r\n" + lastFull, pag::Stop::UnknownLine, 2, std::nullopt, false,
         0},
        {"a full last piece ends in a CR", "Sprache:0\r\nPagername:" + n500 + "\r", pag::Stop::EndOfFile, 2,
         n500 + "\r", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pag::FileRead read = pag::ReadBytes(c.bytes, 64);
        ExpectSameRead(read, ReadThroughFile(c.bytes));
        EXPECT_EQ(c.stop, read.stop);
        EXPECT_EQ(c.lines, read.lines);
        EXPECT_EQ(c.name, read.pagerName);
        EXPECT_EQ(c.english, read.english);
        EXPECT_EQ(c.entryCount, read.entryCount);
        if (c.entryCount == 0) {
            EXPECT_FALSE(read.entries[0]);
        }
        if (c.stop == pag::Stop::UnknownLine) {
            // The piece that ended it is echoed as any line is, and logs nothing more.
            ASSERT_FALSE(read.log.empty());
            EXPECT_EQ(Kind::Echo, read.log.back().kind);
        }
    }
}

// ---- The size bound ----

// A file over the bound is refused whole, whatever its lines: nothing is
// logged, set or entered. One of exactly the bound is read.
TEST(PagBound, FileOverTheBoundGivesTooLargeAndNothingElse)
{
    ASSERT_EQ(65536u, pag::kMaxFileBytes);
    const std::string entry = "Eintrag:000 a\t" + Hex32("12") + "1\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        pag::Stop stop;
    };
    const Case cases[] = {
        {"exactly the bound", PaddedTo("Sprache:1\r\n" + entry, pag::kMaxFileBytes), pag::Stop::EndOfFile},
        {"one byte over", PaddedTo("Sprache:1\r\n" + entry, pag::kMaxFileBytes + 1), pag::Stop::TooLarge},
        {"one byte over, a line without a key first", PaddedTo("Hallo\r\n", pag::kMaxFileBytes + 1),
         pag::Stop::TooLarge},
        {"three times the bound", PaddedTo("Sprache:1\r\n" + entry, 3 * pag::kMaxFileBytes), pag::Stop::TooLarge},
        {"one byte over, no line end at all", std::string(pag::kMaxFileBytes + 1, 'x'), pag::Stop::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pag::FileRead read = pag::ReadBytes(c.bytes, 64);
        ExpectSameRead(read, ReadThroughFile(c.bytes));
        EXPECT_EQ(c.stop, read.stop);
        if (c.stop == pag::Stop::TooLarge) {
            EXPECT_EQ(0u, read.lines);
            EXPECT_TRUE(read.log.empty());
            EXPECT_FALSE(read.pagerName);
            EXPECT_FALSE(read.english);
            EXPECT_EQ(0u, read.entryCount);
            EXPECT_EQ(64u, read.entries.size());
            for (const std::optional<pag::Entry>& e : read.entries) EXPECT_FALSE(e);
            EXPECT_FALSE(pag::ArmsWrite(read));
        } else {
            EXPECT_EQ(LastPaddedName(c.bytes), read.pagerName);
            EXPECT_EQ(true, read.english);
            ExpectEntry(FilledEntry("a", 0x12, '1'), read.entries[0]);
            EXPECT_TRUE(pag::ArmsWrite(read));
        }
    }
}

// A file without a size of its own, as a pipe or a device is: the reader
// takes no more of it than one byte past the bound, plus what the stream
// buffers. (A finite source, so that a reader without the bound ends too.)
TEST(PagBound, AFileWithoutASizeIsReadNoFurtherThanTheBound)
{
    struct Source {
        size_t size;
        size_t delivered = 0;
    };
    const auto lines = [](void* cookie, char* buffer, size_t size) -> ssize_t {
        Source& source = *static_cast<Source*>(cookie);
        const size_t n = std::min(size, source.size - source.delivered);
        for (size_t i = 0; i < n; ++i) buffer[i] = "Sprache:1\r\n"[(source.delivered + i) % 11];
        source.delivered += n;
        return static_cast<ssize_t>(n);
    };
    cookie_io_functions_t io = {};
    io.read = lines;
    const size_t sizes[] = {pag::kMaxFileBytes - 1, 64 * pag::kMaxFileBytes};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        Source source{size};
        std::FILE* file = fopencookie(&source, "rb", io);
        ASSERT_NE(nullptr, file);
        const pag::FileRead read = pag::ReadFile(file, 64);
        std::fclose(file);
        if (size <= pag::kMaxFileBytes) {
            EXPECT_EQ(pag::Stop::EndOfFile, read.stop);
            EXPECT_EQ(true, read.english);
        } else {
            EXPECT_EQ(pag::Stop::TooLarge, read.stop);
            EXPECT_LE(source.delivered, pag::kMaxFileBytes + 1 + 64 * 1024);
        }
    }
}

// ---- Keys and values ----

TEST(PagKeys, LineStartingWithAKeyIsThatKeyOtherwiseFixedOrderSearch)
{
    struct Case {
        std::string line;
        pag::Key expected;
    };
    const Case cases[] = {
        {"Pagername:x\r\n", pag::Key::Pagername},
        {"Summer:5\r\n", pag::Key::Summer},
        {"Batterie:1\r\n", pag::Key::Batterie},
        {"LEmpfang:3\r\n", pag::Key::LEmpfang},
        {"Sprache:0\r\n", pag::Key::Sprache},
        {"Eintrag:000 a\t", pag::Key::Eintrag},
        // An entry whose text holds another key stays an entry.
        {"Eintrag:003 Sprache:1\t" + Hex32("0") + "1\r\n", pag::Key::Eintrag},
        {"Eintrag:004 x Pagername:y\r\n", pag::Key::Eintrag},
        {"Sprache:Pagername:\r\n", pag::Key::Sprache},
        // Not at the start: searched anywhere, the fixed order decides.
        {"  Sprache:1\r\n", pag::Key::Sprache},
        {"#Eintrag:1 Summer:2 Pagername:3\r\n", pag::Key::Pagername},
        {"x Eintrag:0 LEmpfang:1\r\n", pag::Key::LEmpfang},
        {"\xEF\xBB\xBFPagername:bom\r\n", pag::Key::Pagername},
        // No key.
        {"", pag::Key::None},
        {"\r\n", pag::Key::None},
        {"\n", pag::Key::None},
        {"pagername:x\r\n", pag::Key::None},
        {"Summer 5\r\n", pag::Key::None},
        {"Eintrag", pag::Key::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, pag::KeyOf(c.line.data(), c.line.size())) << c.line;
}

TEST(PagValues, ValueIsAfterTheFirstColonWithoutTheLineEnd)
{
    struct Case {
        std::string line;
        std::string expected;
    };
    const Case cases[] = {
        {"Sprache:1\r\n", "1"},
        {"Sprache:1\n", "1"},
        {"Sprache:1", "1"},          // last line without a line end
        {"Sprache:\r\n", ""},
        {"a:b:c\r\n", "b:c"},
        {"no colon\r\n", ""},
        {"x:1\r", "1\r"},            // a CR alone is no line end
        {"x:a\rb\r\n", "a\rb"},      // nor is one inside the line
        {"x:a\r\r\n", "a\r"},        // the CR type byte survives
        {"x:a\0\r\n"s, "a\0"s},       // the NUL type byte survives
        {"x:\0\0\n"s, "\0\0"s},
        {"x:\n", ""},
        {"x:", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, pag::ValueOf(c.line.data(), c.line.size()));
}

TEST(PagValues, EchoStopsAtTheFirstNul)
{
    const std::string line = "Eintrag:000 a\t" + Hex32("0") + "\0\r\n"s;
    EXPECT_EQ("Eintrag:000 a\t" + Hex32("0"), pag::EchoText(line.data(), line.size()));
    EXPECT_EQ("Sprache:1\r\n", pag::EchoText("Sprache:1\r\n", 11));
}

TEST(PagValues, SummerReadsLikeAtoiAndKeepsTheLowFourBits)
{
    struct Case {
        std::string value;
        uint8_t expected;
    };
    const Case cases[] = {
        {"12", 12},
        {"5", 5},
        {"10", 10},
        {"15", 15},
        {"16", 0},
        {"255", 15},
        {"0", 0},
        {"", 0},
        {"abc", 0},
        {"  7x", 7},
        {"\t 12", 12},
        {"1 2", 1},
        {"+3", 3},
        {"-1", 15},
        {"- 1", 0},
        {"99999999999999999999", 15},
        {"100000000000000000000", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, pag::SummerBits(c.value)) << c.value;
}

TEST(PagValues, FirstCharacterSettings)
{
    struct Case {
        std::string value;
        bool battery;
        unsigned charging;
        bool english;
    };
    const Case cases[] = {
        {"", false, 0, true},
        {"0", false, 0, false},
        {"1", true, 1, true},
        {"2", false, 2, true},
        {"3", false, 3, true},
        {"4", false, 0, true},
        {"10", true, 1, true},
        {"01", false, 0, false},
        {" 1", false, 0, true},
        {"x", false, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.battery, pag::BatteryOn(c.value)) << c.value;
        EXPECT_EQ(c.charging, pag::ChargingBits(c.value)) << c.value;
        EXPECT_EQ(c.english, pag::English(c.value)) << c.value;
    }
}

// ---- Entry values ----

TEST(PagEntries, EntryValueCases)
{
    const std::string hex = "0123456789ABCDEFfedcba9876543210";
    const uint8_t hexBytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                  0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    const uint8_t zero[16] = {};
    struct Case {
        const char* what;
        std::string value;
        bool accepted;
        std::string text;
        const uint8_t* address;
        uint8_t type;
    };
    const Case cases[] = {
        {"plain", "005 Door\t" + hex + "1", true, "Door", hexBytes, '1'},
        {"type NUL", "005 Door\t" + hex + "\0"s, true, "Door", hexBytes, 0},
        {"no type byte", "005 Door\t" + hex, true, "Door", hexBytes, 0},
        {"empty text", "000 \t" + hex + "7", true, "", hexBytes, '7'},
        {"the number is not read", "042 x\t" + hex + "2", true, "x", hexBytes, '2'},
        {"blanks in text", "000  a b \t" + hex + "2", true, " a b ", hexBytes, '2'},
        {"TAB in text", "000 a\tb\t" + hex + "3", true, "a\tb", hexBytes, '3'},
        {"text ends in TAB", "000 ab\t\t" + hex + "3", true, "ab\t", hexBytes, '3'},
        {"text ends in TAB, no type", "000 ab\t\t" + hex, true, "ab\t", hexBytes, 0},
        {"text is a TAB, type TAB", "000 \t\t" + hex + "\t", true, "\t", hexBytes, '\t'},
        {"type is a hex digit", "000 a\t" + hex + "F", true, "a", hexBytes, 'F'},
        {"key word in text", "000 Sprache:1\t" + hex + "1", true, "Sprache:1", hexBytes, '1'},
        {"26 bytes", "000 " + std::string(26, 'z') + "\t" + hex + "1", true,
         std::string(26, 'z'), hexBytes, '1'},
        {"27 bytes", "000 " + std::string(27, 'z') + "\t" + hex + "1", false, "", zero, 0},
        {"no blank", "000\t" + hex + "1", false, "", zero, 0},
        {"blank only after the TAB", "000\t" + hex + " ", false, "", zero, 0},
        {"no TAB", "000 abc", false, "", zero, 0},
        {"empty", "", false, "", zero, 0},
        {"31 digits", "000 a\t" + hex.substr(0, 31), false, "", zero, 0},
        // Not the writer's shape: read from the first TAB.
        {"trailing junk", "000 a\t" + hex + "1  \r", true, "a", hexBytes, '1'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pag::ParsedEntry got = pag::ParseEntryValue(c.value);
        EXPECT_EQ(c.accepted, got.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(c.text, got.entry.text);
        EXPECT_EQ(0, std::memcmp(c.address, got.entry.address, 16));
        EXPECT_EQ(c.type, got.entry.type);
    }
}

// Outside the writer's shape the address pairs are read as strtol in base
// 16 reads a two-character text.
TEST(PagEntries, OddAddressPairsReadAsStrtolWould)
{
    const std::string digits = "-1 F+A0x1G" + std::string(22, '0');
    const pag::ParsedEntry got = pag::ParseEntryValue("000 a\t" + digits + "9");
    ASSERT_TRUE(got.accepted);
    const uint8_t expected[16] = {0xFF, 0x0F, 0x0A, 0x00, 0x01};
    EXPECT_EQ(0, std::memcmp(expected, got.entry.address, 16));
    EXPECT_EQ('9', got.entry.type);
}

// The one conversion between the controls' strings and the single-byte
// texts of the wire and of .pag files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/Cp1252.h"

namespace {

std::string Hex(const std::string& bytes)
{
    std::string out;
    char buffer[4];
    for (unsigned char byte : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", byte);
        out += buffer;
    }
    return out;
}

}  // namespace

TEST(Cp1252, EveryByteComesBackUnchanged)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const wxString text = FromCp1252(one);
        ASSERT_EQ(1u, text.length()) << "byte " << byte;
        EXPECT_EQ(Hex(one), Hex(ToCp1252(text))) << "byte " << byte;
        EXPECT_TRUE(HasCp1252Byte(text[0])) << "byte " << byte;
        all += one;
    }
    // All at once too, NUL included: nothing dropped, nothing shifted.
    const wxString text = FromCp1252(all.data(), all.size());
    EXPECT_EQ(256u, text.length());
    EXPECT_EQ(Hex(all), Hex(ToCp1252(text)));
    EXPECT_EQ(text, ReplaceNonCp1252(text));
}

TEST(Cp1252, CharactersMapToTheirWindows1252Bytes)
{
    struct Case {
        const char* utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"Grüße €", "\x47\x72\xFC\xDF\x65\x20\x80"},
        {"ÄÖÜäöü", "\xC4\xD6\xDC\xE4\xF6\xFC"},
        {"„Œ“ ‰ ž Ÿ", "\x84\x8C\x93\x20\x89\x20\x9E\x20\x9F"},
        {"\u00A0¿ÿ", "\xA0\xBF\xFF"},
        {"Pager -> PC", "Pager -> PC"},
    };
    for (const Case& c : cases) {
        const wxString text = wxString::FromUTF8(c.utf8);
        EXPECT_EQ(Hex(c.bytes), Hex(ToCp1252(text))) << c.utf8;
        EXPECT_EQ(text, FromCp1252(c.bytes)) << c.utf8;
    }
}

TEST(Cp1252, CharactersWindows1252CannotHoldBecomeOneQuestionMarkEach)
{
    struct Case {
        const char* utf8;
        const char* bytes;
    };
    const Case cases[] = {
        {"\u4E2D", "?"},
        {"a\U0001F600b", "a?b"},
        {"x\u0100y\u20ADz", "x?y?z"},
        // C1 controls whose bytes Windows-1252 gives to printable signs.
        {"\u0080\u0099", "??"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(c.bytes), Hex(ToCp1252(wxString::FromUTF8(c.utf8)))) << c.utf8;
}

// What an edit may show is what the bytes give back: each character that
// has no byte is '?' already, and nothing else changes.
TEST(Cp1252, ReplacingGivesWhatTheBytesGiveBack)
{
    using namespace std::string_literals;
    struct Case {
        std::wstring text;
        std::wstring shown;
    };
    const Case cases[] = {
        {L"Pager 1 ~?", L"Pager 1 ~?"},
        {L"\u00F6\u00C4\u00DF\u00FF\u00A0", L"\u00F6\u00C4\u00DF\u00FF\u00A0"},  // öÄßÿ and NBSP
        {L"\u20AC\u0160\u2026\u0178\u2122", L"\u20AC\u0160\u2026\u0178\u2122"},  // €Š…Ÿ™ of 0x80..0x9F
        // The code points that FromCp1252 gives the five undefined bytes.
        {L"\u0081\u008D\u008F\u0090\u009D", L"\u0081\u008D\u008F\u0090\u009D"},
        {L"\u0141\u00F3d\u017A", L"?\u00F3d?"},  // Łódź
        {L"a\U0001F600b", L"a?b"},
        {L"\0x"s, L"\0x"s},
        // C1 controls whose bytes belong to printable signs.
        {L"\u0080\u0099", L"??"},
        // A decomposed letter is two characters here: the mark has no byte.
        {L"u\u0308", L"u?"},
    };
    for (const Case& c : cases) {
        const wxString text(c.text.data(), c.text.size());
        const wxString shown(c.shown.data(), c.shown.size());
        const std::string trace = Hex(ToCp1252(shown));
        EXPECT_EQ(shown, ReplaceNonCp1252(text)) << trace;
        EXPECT_EQ(shown, FromCp1252(ToCp1252(text))) << trace;
        ASSERT_EQ(text.length(), shown.length());
        for (size_t i = 0; i < text.length(); ++i)
            EXPECT_EQ(text[i] == shown[i], HasCp1252Byte(text[i])) << trace << " at " << i;
    }
}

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
        all += one;
    }
    // All at once too, NUL included: nothing dropped, nothing shifted.
    const wxString text = FromCp1252(all.data(), all.size());
    EXPECT_EQ(256u, text.length());
    EXPECT_EQ(Hex(all), Hex(ToCp1252(text)));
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

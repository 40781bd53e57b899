// What a message edit or the pager-name edit keeps of a text, however it
// came: letters composed, controls blank but Tab, '?' for a character
// without a Windows-1252 byte, and a long text prepared only as far as the
// room it gets.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <glib.h>

#include <cstring>
#include <random>
#include <string>

#include "data/Cp1252.h"
#include "data/EditText.h"

// How much text the composing has been given, in bytes: this test
// program's own g_utf8_normalize counts it and passes the call on to
// GLib's.
size_t g_bytesComposed = 0;

extern "C" gchar* g_utf8_normalize(const gchar* str, gssize len, GNormalizeMode mode)
{
    using Normalize = gchar* (*)(const gchar*, gssize, GNormalizeMode);
    static const Normalize glib = reinterpret_cast<Normalize>(dlsym(RTLD_NEXT, "g_utf8_normalize"));
    g_bytesComposed += len < 0 ? std::strlen(str) : static_cast<size_t>(len);
    return glib(str, len, mode);
}

namespace {

// GLib's composition of the whole text at once, as a reference.
wxString WholeTextComposed(const wxString& text)
{
    gchar* composed = g_utf8_normalize(text.utf8_str().data(), -1, G_NORMALIZE_NFC);
    const wxString result = wxString::FromUTF8(composed);
    g_free(composed);
    return result;
}

std::string Codes(const wxString& text)
{
    std::string out;
    char buffer[16];
    for (wxUniChar ch : text) {
        std::snprintf(buffer, sizeof buffer, "U+%04X ", static_cast<unsigned>(ch.GetValue()));
        out += buffer;
    }
    return out;
}

// A text and what an edit keeps of it.
struct TextCase {
    const char* what;
    wxString text;
    wxString kept;
};

// `unit` repeated until the text holds at least `length` characters.
wxString Repeated(const wxString& unit, size_t length)
{
    wxString text;
    text.reserve(length + unit.length());
    while (text.length() < length) text += unit;
    return text;
}

}  // namespace

TEST(EditText, EveryControlButTabIsOneBlank)
{
    for (unsigned code = 0; code < 0x20; ++code) {
        const wxString text = wxString(wxT("a")) + wxUniChar(code) + wxT("b");
        const wxString expected = code == '\t' ? text : wxString(wxT("a b"));
        EXPECT_EQ(Codes(expected), Codes(BlankControls(text))) << "U+" << std::hex << code;
    }
    // DEL and the C1 range are no line end and no frame byte; they keep
    // the bytes a file or the pager gave them.
    const wxString kept = wxString(wxUniChar(0x7F)) + wxUniChar(0x81) + wxUniChar(0x9D) + wxT(" ~");
    EXPECT_EQ(Codes(kept), Codes(BlankControls(kept)));
}

TEST(EditText, TextsAsTheEditKeepsThem)
{
    const TextCase cases[] = {
        {"LF", wxT("ab\ncd"), wxT("ab cd")},
        {"CR LF, one blank each", wxT("a\r\nb"), wxT("a  b")},
        {"the end of a slot's frame", wxT("Tor\x03 Ende"), wxT("Tor  Ende")},
        {"SOH and the start of a frame", wxT("X\x01Y\x02Z"), wxT("X Y Z")},
        {"Tab stays", wxT("a\tb"), wxT("a\tb")},
        {"decomposed letters", wxString::FromUTF8("Mu\xCC\x88ller z\xCC\x81"), wxString::FromUTF8("Müller ?")},
        {"the bytes 0x80..0x9F", wxString::FromUTF8("€12 – „Š“"), wxString::FromUTF8("€12 – „Š“")},
        {"no byte", wxString::FromUTF8("Łódź 東京"), wxString::FromUTF8("?ód? ??")},
        // U+0344 composes to two marks: kept whole, one '?'.
        {"a character composing would split", wxString(wxUniChar(0x0344)), wxT("?")},
        // "ǖ" with a dot below composes to three characters; the letter
        // stays as its two.
        {"a letter composing would lengthen", wxString::FromUTF8("\xC7\x96\xCC\xA3"), wxT("??")},
        {"a mark without a letter", wxString::FromUTF8("\xCC\x88" "a"), wxT("?a")},
        {"a surrogate code", wxString(wxT("a")) + wxUniChar(0xD800) + wxT("b"), wxT("a?b")},
        {"empty", wxString(), wxString()},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Codes(c.kept), Codes(AsEditKeepsIt(c.text)));
        for (wxUniChar ch : AsEditKeepsIt(c.text)) EXPECT_TRUE(HasCp1252Byte(ch));
    }
}

// For letters and their marks, letter by letter is what composing the
// whole text gives: random words of letters with up to four marks of
// different classes, which composing reorders and joins.
TEST(EditText, LetterByLetterIsTheWholeTextComposed)
{
    const wchar_t bases[] = L"aeiouAEOUcnszyCNSZ 1.";
    const unsigned marks[] = {0x0300, 0x0301, 0x0302, 0x0303, 0x0308, 0x030A, 0x030C,
                              0x0323, 0x0327, 0x0328, 0x031B, 0x0345};
    std::mt19937 random(20261215);
    for (int round = 0; round < 2000; ++round) {
        wxString text;
        const int letters = 1 + static_cast<int>(random() % 12);
        for (int l = 0; l < letters; ++l) {
            text += wxUniChar(bases[random() % (WXSIZEOF(bases) - 1)]);
            for (unsigned m = random() % 5; m > 0; --m) text += wxUniChar(marks[random() % WXSIZEOF(marks)]);
        }
        const wxString whole = WholeTextComposed(text);
        ASSERT_EQ(Codes(whole), Codes(ComposeLetters(text))) << "text " << Codes(text);
        const size_t room = random() % 20;
        ASSERT_EQ(Codes(AsEditKeepsIt(text).Left(room)), Codes(AsEditKeepsIt(text, room))) << "text " << Codes(text);
    }
}

// A paste of 4 MB of decomposed letters, prepared for a row's 26: the same
// as its first 100 characters give, and as composing it whole would give.
// A run of marks far past any letter's gives the same as its start too.
// The composing is given no more than the letters that are kept need, at
// most four bytes for each of a letter's characters.
TEST(EditText, LongTextGivesWhatItsStartGives)
{
    const TextCase cases[] = {
        {"decomposed letters", Repeated(wxString::FromUTF8("Mu\xCC\x88ller "), 4u << 20),
         wxString::FromUTF8("Müller Müller Müller Mülle")},
        {"one letter with endless marks", wxT("a") + Repeated(wxString::FromUTF8("\xCC\x81"), 4u << 20),
         wxString::FromUTF8("á") + wxString(wxT('?'), 25)},
        {"marks of two classes", wxT("o") + Repeated(wxString::FromUTF8("\xCC\x81\xCC\xA3"), 4u << 20),
         wxString(wxT('?'), 26)},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_bytesComposed = 0;
        const wxString kept = AsEditKeepsIt(c.text, 26);
        EXPECT_LE(g_bytesComposed, 26 * (1 + kMaxMarksPerLetter) * 4);
        EXPECT_EQ(Codes(c.kept), Codes(kept));
        EXPECT_EQ(Codes(AsEditKeepsIt(c.text.Left(100), 26)), Codes(kept));
        const wxString start = c.text.Left(1000);
        EXPECT_EQ(Codes(ReplaceNonCp1252(BlankControls(WholeTextComposed(start))).Left(26)), Codes(kept));
    }
}

// The text never grows, whatever it holds, so a value within an edit's
// limit stays within it.
TEST(EditText, ComposingNeverLengthens)
{
    std::mt19937 random(4102);
    for (int round = 0; round < 2000; ++round) {
        wxString text;
        for (int i = random() % 40; i > 0; --i) {
            // Mostly marks and letters that decompose, some anything at all.
            const unsigned pick = random() % 4;
            const unsigned code = pick == 0 ? 0x0300 + random() % 0x70
                                  : pick == 1 ? 0x00C0 + random() % 0x1C0
                                  : pick == 2 ? 0x1E00 + random() % 0x100
                                              : random() % 0x30000;
            text += wxUniChar(code);
        }
        const wxString composed = ComposeLetters(text);
        ASSERT_LE(composed.length(), text.length()) << "text " << Codes(text);
        ASSERT_EQ(composed.length(), AsEditKeepsIt(text).length());
    }
}

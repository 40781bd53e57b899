#include "data/EditText.h"

#include <glib.h>

#include <string>

#include "data/Cp1252.h"

namespace {

// Whether `ch` begins a letter of its own: its canonical decomposition
// starts with a character of combining class 0. Marks, and the few
// characters that decompose into marks only, join the letter before them.
// Conjoining Hangul jamo and the two-part vowel signs of a few Indic
// scripts compose with the character before them although their class is
// 0: here they stay apart, which changes only how many '?' they give, as
// neither has a Windows-1252 byte.
bool StartsLetter(wxUniChar ch)
{
    const gunichar code = ch.GetValue();
    if (code < 0x300) return true;  // fast path: nothing below U+0300 is a mark or decomposes into one first
    if (!g_unichar_validate(code)) return true;
    gunichar decomposed[G_UNICHAR_MAX_DECOMPOSITION_LENGTH];
    const gsize length = g_unichar_fully_decompose(code, FALSE, decomposed, G_N_ELEMENTS(decomposed));
    return length == 0 || g_unichar_combining_class(decomposed[0]) == 0;
}

// One letter (a base and at most kMaxMarksPerLetter marks) composed, or as
// it was when it holds a character no UTF-8 can carry.
wxString ComposeLetter(const wxString& letter)
{
    std::string utf8;
    for (wxUniChar ch : letter) {
        const gunichar code = ch.GetValue();
        if (!g_unichar_validate(code)) return letter;
        char bytes[6];
        utf8.append(bytes, static_cast<size_t>(g_unichar_to_utf8(code, bytes)));
    }
    gchar* composed = g_utf8_normalize(utf8.data(), static_cast<gssize>(utf8.size()), G_NORMALIZE_NFC);
    if (!composed) return letter;
    wxString result;
    for (const gchar* at = composed; *at; at = g_utf8_next_char(at)) result += wxUniChar(g_utf8_get_char(at));
    g_free(composed);
    return result;
}

}  // namespace

wxString ComposeLetters(const wxString& text, size_t wanted)
{
    wxString out;
    const size_t length = text.length();
    size_t start = 0;
    while (start < length && out.length() < wanted) {
        size_t end = start + 1;
        while (end < length && end - start <= kMaxMarksPerLetter && !StartsLetter(text[end])) ++end;
        const wxString letter = text.substr(start, end - start);
        const wxString composed = ComposeLetter(letter);
        out += composed.length() <= letter.length() ? composed : letter;
        start = end;
    }
    if (out.length() > wanted) out.Truncate(wanted);
    return out;
}

wxString BlankControls(const wxString& text)
{
    wxString out(text);
    for (wxString::iterator it = out.begin(); it != out.end(); ++it) {
        const wxUniChar ch = *it;
        if (ch.GetValue() < 0x20 && ch != '\t') *it = ' ';
    }
    return out;
}

wxString AsEditKeepsIt(const wxString& text, size_t room)
{
    return ReplaceNonCp1252(BlankControls(ComposeLetters(text, room)));
}

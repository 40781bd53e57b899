/*
 * Converts between Windows-1252 bytes and wxString. Bytes 0x80..0x9F decode through the 32-entry
 * table, and every other byte becomes the code point of equal value, so decoding never fails.
 * Encoding runs the same mapping backwards in FindByte. A character with no byte becomes '?', as
 * bytes in ToCp1252 or as characters in ReplaceNonCp1252.
 */
#include "data/Cp1252.h"

namespace {

// Unicode code points of the bytes 0x80..0x9F; the rest match Latin-1.
const wchar_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The character's byte, if Windows-1252 has one.
bool FindByte(wxUniChar ch, char& byte)
{
    const unsigned long code = ch.GetValue();
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        byte = static_cast<char>(code);
        return true;
    }
    // A code point found at table index i gives byte 0x80 + i; for example, index 3 gives 0x83.
    for (int i = 0; i < 32; ++i) {
        if (static_cast<unsigned long>(kHighTable[i]) == code) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

}  // namespace

wxString FromCp1252(const char* bytes, size_t length)
{
    wxString out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        // Each byte yields exactly one character, so the output holds `length` characters.
        if (byte >= 0x80 && byte < 0xA0)
            out += wxUniChar(static_cast<unsigned>(kHighTable[byte - 0x80]));
        else
            out += wxUniChar(static_cast<unsigned>(byte));
    }
    return out;
}

wxString FromCp1252(const std::string& bytes)
{
    return FromCp1252(bytes.data(), bytes.size());
}

std::string ToCp1252(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    char byte = 0;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        out += FindByte(*it, byte) ? byte : '?';
    return out;
}

bool HasCp1252Byte(wxUniChar ch)
{
    char byte = 0;
    return FindByte(ch, byte);
}

wxString ReplaceNonCp1252(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        out += HasCp1252Byte(*it) ? *it : wxUniChar('?');
    return out;
}

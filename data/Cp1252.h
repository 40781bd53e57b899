// Conversion between the controls' strings and the single-byte Windows-1252
// texts that the pager and .pag files hold. Character by character: nothing
// is ever dropped, and a character Windows-1252 cannot hold becomes '?'.
#pragma once

#include <string>

#include <wx/string.h>

// Bytes to a string. Every byte maps to one character; the five bytes that
// Windows-1252 leaves undefined map to U+0081, U+008D, ... so they survive a
// round trip.
wxString FromCp1252(const char* bytes, size_t length);
wxString FromCp1252(const std::string& bytes);

// A string to bytes, one byte per character.
std::string ToCp1252(const wxString& text);

// Whether the character has a Windows-1252 byte: ToCp1252 keeps it.
bool HasCp1252Byte(wxUniChar ch);

// The text as the bytes will hold it: each character without a byte becomes
// '?', one for one, so the length stays.
wxString ReplaceNonCp1252(const wxString& text);

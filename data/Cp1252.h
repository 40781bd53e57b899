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

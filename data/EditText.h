// What a message edit or the pager-name edit holds: a text that the table,
// a .pag file and the pager carry as it is shown. One rule for every way a
// text gets into an edit (typing, a paste of any kind, a drop, an input
// method). No toolkit window here, only text.
#pragma once

#include <wx/string.h>

// The longest run of combining marks that stays with its letter; a longer
// run (no writing system needs one) goes on as letters of its own, so that
// no letter costs more than a bounded amount of work.
constexpr size_t kMaxMarksPerLetter = 31;

// Letters composed one by one: a base letter and its combining marks become
// the one character where Unicode has one ("u" + U+0308 is "ü", which
// Windows-1252 has, while it has none of the marks). A letter whose
// composed form would be longer stays as it was, so the text never grows.
// Only letters up to the `wanted`th character are composed and returned:
// the work follows what is kept, not the length of the text, and the
// result is the start of what the whole text would give.
wxString ComposeLetters(const wxString& text, size_t wanted = wxString::npos);

// Each control character U+0000..U+001F but Tab as a blank, one for one: a
// line end would split a .pag line, and 0x02 and 0x03 frame a slot's text
// on its way to the pager. Tab stays; both carry it.
wxString BlankControls(const wxString& text);

// `text` as an edit keeps it: letters composed, controls blank, each
// character without a Windows-1252 byte a '?'. At most `room` characters,
// the start of what the whole text gives, found without looking further
// into the text than those need.
wxString AsEditKeepsIt(const wxString& text, size_t room = wxString::npos);

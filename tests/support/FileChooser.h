// Giving a file dialog its path as a user choosing the file would, for the
// tests and the benchmarks.
#pragma once

#include <wx/filedlg.h>
#include <wx/string.h>

// Sets `path` in the shown dialog and runs the toolkit's loop until the
// dialog gives it back from GetPath. No deadline: a busy machine only makes
// it slower, and the caller's own timeout bounds a dialog that never does.
void GiveFileDialogPath(wxFileDialog* dialog, const wxString& path);

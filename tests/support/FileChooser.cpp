#include "tests/support/FileChooser.h"

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/gtk/filectrl.h>
#include <wx/time.h>

#include <cstdio>

void GiveFileDialogPath(wxFileDialog* dialog, const wxString& path)
{
    // The GTK chooser takes a path in steps that its main loop runs: it looks
    // the folder up, switches to it, lists it on a worker thread and only
    // then selects the file (a save dialog just joins folder and name); until
    // then GetPath gives nothing or an older path. On a busy machine it may
    // also replace the folder's list after it has selected the file and not
    // select it again. So run the loop one event at a time until GetPath
    // gives the path, and whenever the chooser stands idle in the path's
    // folder without it, give it the path again: in the folder it shows, it
    // selects without another switch.
    wxGtkFileChooser chooser;
    chooser.SetWidget(reinterpret_cast<GtkFileChooser*>(dialog->GetHandle()));
    const wxString folder = wxFileName(path).GetPath();
    dialog->SetPath(path);

    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const wxLongLong start = wxGetLocalTimeMillis();
    bool noted = false;
    while (dialog->GetPath() != path) {
        if (!loop.Pending() && chooser.GetDirectory() == folder) {
            dialog->SetPath(path);
            if (dialog->GetPath() == path) break;
        }
        loop.DispatchTimeout(1000);
        if (!noted && wxGetLocalTimeMillis() - start > 10000) {
            std::fprintf(stderr, "still waiting for the file dialog to take %s\n",
                         static_cast<const char*>(path.utf8_str()));
            noted = true;
        }
    }
}

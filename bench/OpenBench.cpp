// Times the opening of large .pag files in the real window, through the real
// open handler and its file dialog, against the simulated pager. Each file
// holds the five settings lines over and over, so every line is echoed to the
// RX log and most of them log a marker as well.
//
//   kalvorin_open_bench [--lines N]... [--check]
//
// Without --lines it opens files of 2,000, 8,000 and 10,000 lines, in one
// window, one after the other (the RX log keeps growing, as in a session).
// --check makes the exit status say whether the largest file opened in under
// one second.
//
// Run it under X (Xvfb will do); the window is shown as in real use.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/utils.h>

#include "app/KalvorinFrmApp.h"
#include "bench/SizeOptions.h"
#include "tests/sim/SimPager.h"
#include "tests/support/FileChooser.h"
#include "ui/KalvorinFrm.h"

namespace {

using Clock = std::chrono::steady_clock;

// Outlives the application object, which the toolkit deletes on exit.
int g_benchStatus = 0;

const char* const kSettingsLines[] = {"Pagername:Bench\r\n", "Summer:5\r\n", "Batterie:0\r\n",
                                      "LEmpfang:3\r\n", "Sprache:1\r\n"};

std::string FileOfSettingsLines(int lines)
{
    std::string bytes;
    for (int line = 0; line < lines; ++line) bytes += kSettingsLines[line % 5];
    return bytes;
}

// Answers the open dialog with the file's path, as a user choosing it would,
// and notes when the dialog was done with. Any other dialog is an error.
class AnswerDialogs : public wxModalDialogHook {
public:
    wxString path;
    Clock::time_point answered;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* files = wxDynamicCast(dialog, wxFileDialog);
        if (!files) {
            std::fprintf(stderr, "unexpected dialog: %s\n", static_cast<const char*>(dialog->GetTitle().utf8_str()));
            g_benchStatus = 2;
            return wxID_CANCEL;
        }
        GiveFileDialogPath(files, path);
        answered = Clock::now();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

class OpenBenchApp : public KalvorinFrmApp {
public:
    bool OnInit() override
    {
        const SizeOptions options = ReadSizeOptions(argc, argv, 1, {2000, 8000, 10000});
        m_sizes = options.sizes;
        m_check = options.check;
        sim::Reset();
        sim::Plug();
        m_frame = new KalvorinFrm(nullptr);
        SetTopWindow(m_frame);
        m_frame->Show(true);
        m_dialogs.Register();
        CallAfter(&OpenBenchApp::Run);
        return true;
    }

    int OnExit() override
    {
        m_dialogs.Unregister();
        return KalvorinFrmApp::OnExit();
    }

private:
    // Seconds from the chosen file to the end of the open handler.
    double Open(int lines)
    {
        const wxString path = wxFileName::GetTempDir() + wxT("/kalvorin-open-bench.pag");
        const std::string bytes = FileOfSettingsLines(lines);
        std::FILE* file = std::fopen(path.utf8_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", static_cast<const char*>(path.utf8_str()));
            g_benchStatus = 2;
        }
        if (file) std::fclose(file);

        m_dialogs.path = path;
        wxButton* button = m_frame->WxButtonOeffnen;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        const double seconds = std::chrono::duration<double>(Clock::now() - m_dialogs.answered).count();
        wxRemoveFile(path);
        return seconds;
    }

    void Run()
    {
        double last = 0.0;
        for (int lines : m_sizes) {
            const long before = m_frame->WxRichTextRX->GetLastPosition();
            last = Open(lines);
            if (g_benchStatus != 0) break;  // the file was not opened: no figure
            const long logged = m_frame->WxRichTextRX->GetLastPosition() - before;
            std::printf("%6d settings lines: %8.3f s (%.1f us a line), %ld characters logged\n", lines, last,
                        last * 1e6 / lines, logged);
        }
        const bool met = g_benchStatus == 0 && last < 1.0;
        std::printf("goal (the last file in under 1 s): %s\n", met ? "met" : "missed");
        if (m_check && !met && g_benchStatus == 0) g_benchStatus = 1;
        m_frame->Close(true);
        ExitMainLoop();
    }

    std::vector<int> m_sizes;
    bool m_check = false;
    KalvorinFrm* m_frame = nullptr;
    AnswerDialogs m_dialogs;
};

}  // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new OpenBenchApp);
    const int result = wxEntry(argc, argv);
    return result != 0 ? result : g_benchStatus;
}

// Times the opening of large .pag files in the real window, through the real
// open handler and its file dialog, against the simulated pager. Each file
// holds the five settings lines over and over, so every line is echoed to the
// RX log and most of them log a marker as well.
//
//   kalvorin_open_bench [--lines N]... [--bytes N]... [--check]
//
// Without --lines or --bytes it opens files of 1,000, 2,500 and 5,000
// lines (the last about 62,000 bytes, within the reader's bound), in one
// window, one after the other (the RX log keeps growing, as in a session).
// --check makes the exit status say whether the largest of them opened in
// under one second.
//
// --bytes N opens a file of exactly N bytes of such lines and reports the
// memory the open took as well: the growth of the process's peak resident
// size (VmHWM), the peak reset just before the open where the system allows
// it. A box the open shows is answered and named. For the file size bound:
// --bytes 65536 --bytes 65537.
//
// Run it under X (Xvfb will do); the window is shown as in real use.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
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

// The settings lines up to exactly `size` bytes (at least 12): a name line
// of the right length takes up the rest.
std::string FileOfBytes(size_t size)
{
    const size_t shortestName = sizeof "Pagername:\r\n" - 1;
    const size_t longestLine = std::strlen(kSettingsLines[0]);
    std::string bytes;
    for (int line = 0; size - bytes.size() >= shortestName + longestLine; ++line)
        bytes += kSettingsLines[line % 5];
    bytes += "Pagername:" + std::string(size - bytes.size() - shortestName, 'x') + "\r\n";
    return bytes;
}

// A figure of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 where there is none.
long StatusKilobytes(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    long value = -1;
    char line[256];
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') value = std::atol(line + length + 1);
    std::fclose(status);
    return value;
}

// Sets the peak resident size back to the present one (Linux 4.0 and later).
bool ResetPeakMemory()
{
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs) return false;
    const bool written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}

// Answers the open dialog with the file's path, as a user choosing it would,
// and notes when the dialog was done with; a message box is answered with
// OK and its text kept. Any other dialog is an error.
class AnswerDialogs : public wxModalDialogHook {
public:
    wxString path;
    Clock::time_point answered;
    wxString box;  // the text of the last message box

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* message = wxDynamicCast(dialog, wxMessageDialog)) {
            box = message->GetMessage();
            return wxID_OK;
        }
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
        const SizeOptions options = ReadSizeOptions(argc, argv, 1, {});
        m_sizes = options.sizes;
        m_check = options.check;
        for (int i = 1; i + 1 < argc; ++i)
            if (wxString(argv[i]) == wxT("--bytes")) m_byteSizes.push_back(std::max(12L, std::atol(argv[++i].utf8_str())));
        if (m_sizes.empty() && m_byteSizes.empty()) m_sizes = {1000, 2500, 5000};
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
    double Open(const std::string& bytes)
    {
        const wxString path = wxFileName::GetTempDir() + wxT("/kalvorin-open-bench.pag");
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
            last = Open(FileOfSettingsLines(lines));
            if (g_benchStatus != 0) break;  // the file was not opened: no figure
            const long logged = m_frame->WxRichTextRX->GetLastPosition() - before;
            std::printf("%6d settings lines: %8.3f s (%.1f us a line), %ld characters logged\n", lines, last,
                        last * 1e6 / lines, logged);
        }
        if (!m_sizes.empty()) {
            const bool met = g_benchStatus == 0 && last < 1.0;
            std::printf("goal (the last file in under 1 s): %s\n", met ? "met" : "missed");
            if (m_check && !met && g_benchStatus == 0) g_benchStatus = 1;
        }
        for (long size : m_byteSizes) {
            if (g_benchStatus != 0) break;
            const std::string bytes = FileOfBytes(size_t(size));
            const long logged = m_frame->WxRichTextRX->GetLastPosition();
            const bool reset = ResetPeakMemory();
            const long rss = StatusKilobytes("VmRSS");
            const long peakBefore = StatusKilobytes("VmHWM");
            m_dialogs.box.clear();
            const double seconds = Open(bytes);
            const long peak = StatusKilobytes("VmHWM");
            const long grown = peak - (reset ? rss : peakBefore);
            std::printf("%ld bytes: %.3f s, peak memory +%.1f MiB (VmHWM %ld kB, %s), %ld characters logged, box: %s\n",
                        size, seconds, grown / 1024.0, peak, reset ? "reset before" : "not reset",
                        m_frame->WxRichTextRX->GetLastPosition() - logged,
                        m_dialogs.box.empty() ? "none" : static_cast<const char*>(m_dialogs.box.utf8_str()));
        }
        m_frame->Close(true);
        ExitMainLoop();
    }

    std::vector<int> m_sizes;
    std::vector<long> m_byteSizes;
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

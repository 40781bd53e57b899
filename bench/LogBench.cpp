// Times the appends to a protocol log in the real window: 1,000 answer
// lines, each painted at once as an exchange paints its line, at the end of
// a log that already holds 0, 20,000 and 100,000 lines. A line must cost
// the same however long the log has grown.
//
//   kalvorin_log_bench [--lines N]... [--check]
//
// --lines the lines the log holds before the timed ones (may be given more
//         than once; the log grows from one to the next).
// --check makes the exit status say whether every 1,000 lines took under
//         one second.
//
// Run it under X (Xvfb will do); the window is shown as in real use.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <wx/app.h>
#include <wx/richtext/richtextctrl.h>

#include "app/KalvorinFrmApp.h"
#include "bench/SizeOptions.h"
#include "tests/sim/SimPager.h"
#include "ui/KalvorinFrm.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimedLines = 1000;

// Outlives the application object, which the toolkit deletes on exit.
int g_benchStatus = 0;

class LogBenchApp : public KalvorinFrmApp {
public:
    bool OnInit() override
    {
        const SizeOptions options = ReadSizeOptions(argc, argv, 0, {0, 20000, 100000});
        m_sizes = options.sizes;
        m_check = options.check;
        std::sort(m_sizes.begin(), m_sizes.end());
        sim::Reset();
        sim::Plug();
        m_frame = new KalvorinFrm(nullptr);
        SetTopWindow(m_frame);
        m_frame->Show(true);
        CallAfter(&LogBenchApp::Run);
        return true;
    }

private:
    void Run()
    {
        wxRichTextCtrl* log = m_frame->WxRichTextTX;
        log->Clear();
        int held = 0;
        bool met = true;
        for (int lines : m_sizes) {
            // Up to the size without painting, then the timed lines as an
            // exchange writes them.
            for (; held < lines; ++held)
                m_frame->AppendToLog(log, wxString::Format(wxT(">LeseT:%d\n"), held % 64),
                                     KalvorinFrm::LogRefresh::None);
            const Clock::time_point start = Clock::now();
            for (int line = 0; line < kTimedLines; ++line)
                m_frame->AppendToLog(log, wxT("Pos:42 Text:Transmitter 43 Ende\n"));
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            held += kTimedLines;
            std::printf("%6d lines in the log: %d more in %7.3f s (%.1f us a line)\n", lines, kTimedLines,
                        seconds, seconds * 1e6 / kTimedLines);
            met = met && seconds < 1.0;
        }
        std::printf("goal (every %d lines in under 1 s): %s\n", kTimedLines, met ? "met" : "missed");
        if (m_check && !met) g_benchStatus = 1;
        m_frame->Close(true);
        ExitMainLoop();
    }

    std::vector<int> m_sizes;
    bool m_check = false;
    KalvorinFrm* m_frame = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new LogBenchApp);
    const int result = wxEntry(argc, argv);
    return result != 0 ? result : g_benchStatus;
}

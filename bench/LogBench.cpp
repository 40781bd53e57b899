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
#include <string>

#include <wx/richtext/richtextctrl.h>

#include "bench/SizeBench.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimedLines = 1000;

class LogBenchApp : public SizeBenchApp {
public:
    LogBenchApp() : SizeBenchApp(0, {0, 20000, 100000}) {}

private:
    void Run() override
    {
        std::sort(m_sizes.begin(), m_sizes.end());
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
        Finish("every " + std::to_string(kTimedLines) + " lines in under 1 s", met);
    }
};

}  // namespace

int main(int argc, char** argv) { return RunSizeBench<LogBenchApp>(argc, argv); }

// Times "Pager -> PC" and "PC -> Pager" in the real window, inside the
// toolkit's own event loop, against the simulated pager answering after
// 1 ms (or the latency given) and replying to every keep-alive at once.
// Runs N rounds (a read, then a write) back to back, so the two logs keep
// growing as in a long session, and reports the wall time of each
// transfer, per exchange, against the floor that the protocol's own waits
// set, and the last round against the first.
//
//   kalvorin_bench [--rounds N] [--latency MS] [--gaps] [--check]
//
// --latency the milliseconds after which each command is answered.
// --gaps  prints, for every transfer, the spread of the time from one
//         command to the next (where a transfer loses its time).
// --check makes the exit status say whether the goals were met: every
//         transfer within 1.2 x its floor, the last round within 1.1 x the
//         first. Without it the status is 0 unless the run itself failed.
//
// Run it under X (Xvfb will do); the window is shown as in real use.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include "app/KalvorinFrmApp.h"
#include "data/State.h"
#include "tests/sim/SimPager.h"
#include "ui/KalvorinFrm.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExchanges = 133;
// An exchange sleeps 1 ms in its drain (after the keep-alive's reply), then
// 5 ms after each read that finds no answer yet: once for every 5 ms of
// latency begun. The write also waits one second before the language.
constexpr double kDrainSleep = 0.001;
constexpr double kAnswerSleep = 0.005;
constexpr double kWriteWait = 1.0;

// Outlives the application object, which the toolkit deletes on exit.
int g_benchStatus = 0;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The success box of every write: answered at once, counted.
class AnswerBoxes : public wxModalDialogHook {
public:
    int shown = 0;

protected:
    int Enter(wxDialog*) override
    {
        ++shown;
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

void FillPager()
{
    sim::Memory& m = sim::GetMemory();
    m.name = "Bench";
    m.eVibration = 5;
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        m.slots[slot].text = "Transmitter " + std::to_string(slot + 1);
        for (int i = 0; i < 16; ++i) m.slots[slot].address[i] = static_cast<uint8_t>(slot + i * 16 + 1);
        m.slots[slot].type = static_cast<uint8_t>('A' + slot % 26);
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Series {
    const char* name;
    double fixedWait;  // seconds the transfer sleeps besides its exchanges
    std::vector<double> seconds;

    double Floor(double exchangeWait) const { return kExchanges * exchangeWait + fixedWait; }
};

// What the protocol's own sleeps cost one exchange, given one 5 ms sleep.
double ExchangeWait(int latencyMs, double answerSleep)
{
    return kDrainSleep + (latencyMs + 4) / 5 * answerSleep;
}

class BenchApp : public KalvorinFrmApp {
public:
    bool OnInit() override
    {
        for (int i = 1; i < argc; ++i) {
            const wxString arg = argv[i];
            if (arg == wxT("--rounds") && i + 1 < argc)
                m_rounds = std::max(1, std::atoi(argv[++i].utf8_str()));
            else if (arg == wxT("--latency") && i + 1 < argc)
                m_latencyMs = std::max(0, std::atoi(argv[++i].utf8_str()));
            else if (arg == wxT("--gaps"))
                m_gaps = true;
            else if (arg == wxT("--check"))
                m_check = true;
        }
        sim::Reset();
        FillPager();
        sim::Plug();
        sim::SetLatencyMs(m_latencyMs);
        sim::SetPollAnswer("Poll ok", 0);
        m_frame = new KalvorinFrm(nullptr);
        SetTopWindow(m_frame);
        m_frame->Show(true);
        m_boxes.Register();
        CallAfter(&BenchApp::RunRounds);
        return true;
    }

    int OnExit() override
    {
        m_boxes.Unregister();
        return KalvorinFrmApp::OnExit();
    }

private:
    double Transfer(wxButton* button)
    {
        std::vector<Clock::time_point> stamps;
        if (m_gaps) sim::SetOnCommand([&stamps](const std::string&) { stamps.push_back(Clock::now()); });

        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        const size_t before = sim::Commands().size();
        const Clock::time_point start = Clock::now();
        button->GetEventHandler()->ProcessEvent(click);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const size_t sent = sim::Commands().size() - before;
        sim::SetOnCommand(nullptr);

        if (sent != static_cast<size_t>(kExchanges)) {
            std::fprintf(stderr, "a transfer sent %zu commands, not %d\n", sent, kExchanges);
            g_benchStatus = 2;
        }
        if (m_gaps && stamps.size() > 1) PrintGaps(button->GetLabel(), stamps);
        return seconds;
    }

    static void PrintGaps(const wxString& name, const std::vector<Clock::time_point>& stamps)
    {
        std::vector<double> gaps;
        for (size_t i = 1; i < stamps.size(); ++i) gaps.push_back(Ms(stamps[i] - stamps[i - 1]));
        std::vector<double> sorted = gaps;
        std::sort(sorted.begin(), sorted.end());
        std::printf("%-12s command to command, ms: min %.2f median %.2f 90%% %.2f max %.2f; first:",
                    static_cast<const char*>(name.utf8_str()), sorted.front(), sorted[sorted.size() / 2],
                    sorted[sorted.size() * 9 / 10], sorted.back());
        for (size_t i = 0; i < 10 && i < gaps.size(); ++i) std::printf(" %.1f", gaps[i]);
        std::printf("\n");
    }

    // What one 5 ms sleep really takes here.
    static double AnswerSleep()
    {
        constexpr int kSleeps = 100;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kSleeps; ++i) wxMilliSleep(5);
        return Ms(Clock::now() - start) / kSleeps / 1000.0;
    }

    // The mean cost of one log line, as every exchange writes two.
    double LogLineMs()
    {
        constexpr int kLines = 100;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kLines; ++i) {
            m_frame->AppendToLog(m_frame->WxRichTextTX, wxT(">LeseT:42\n"));
            m_frame->AppendToLog(m_frame->WxRichTextRX, wxT("Pos:42 Text:Transmitter 43\x03 Ende\n"));
        }
        return Ms(Clock::now() - start) / (2 * kLines);
    }

    // The mean cost of the yield and gauge step that come with an exchange.
    double YieldMs()
    {
        constexpr int kSteps = 100;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kSteps; ++i) {
            m_frame->WxGaugeDaten->SetValue(i % 68 + 1);
            wxYield();
        }
        m_frame->WxGaugeDaten->SetValue(0);
        return Ms(Clock::now() - start) / kSteps;
    }

    void RunRounds()
    {
        Series read{"Pager -> PC", 0.0, {}};
        Series write{"PC -> Pager", kWriteWait, {}};
        const double answerSleep = AnswerSleep();
        const double lineBefore = LogLineMs();
        const double yieldMs = YieldMs();
        for (int round = 0; round < m_rounds && g_benchStatus == 0; ++round) {
            read.seconds.push_back(Transfer(m_frame->WxButtonPagerPc));
            write.seconds.push_back(Transfer(m_frame->WxButtonPcPager));
            sim::ClearRecord();
        }
        const double lineAfter = LogLineMs();
        if (m_boxes.shown != static_cast<int>(write.seconds.size())) {
            std::fprintf(stderr, "%d boxes for %zu writes\n", m_boxes.shown, write.seconds.size());
            g_benchStatus = 2;
        }
        if (g_benchStatus == 0) {
            std::printf("one log line: %.3f ms at the start, %.3f ms after %d rounds; "
                        "one yield with a gauge step: %.3f ms; one 5 ms sleep: %.3f ms\n",
                        lineBefore, lineAfter, m_rounds, yieldMs, answerSleep * 1000.0);
            Report({read, write}, answerSleep);
        }
        m_frame->Close(true);
        ExitMainLoop();
    }

    void Report(const std::vector<Series>& all, double answerSleep)
    {
        bool met = true;
        std::printf("%d rounds, answer latency %d ms, %d exchanges per transfer; times in seconds\n",
                    m_rounds, m_latencyMs, kExchanges);
        std::printf("%-12s %6s %7s %6s %6s %6s %6s %8s %9s %9s %8s\n", "transfer", "floor", "floor*",
                    "first", "median", "last", "worst", "ms/exch", "med/floor", "med/flr*", "last/1st");
        for (const Series& s : all) {
            const double floor = s.Floor(ExchangeWait(m_latencyMs, kAnswerSleep));
            const double measuredFloor = s.Floor(ExchangeWait(m_latencyMs, answerSleep));
            const double first = s.seconds.front();
            const double last = s.seconds.back();
            const double median = Median(s.seconds);
            const double worst = *std::max_element(s.seconds.begin(), s.seconds.end());
            const double perExchange = (median - s.fixedWait) / kExchanges * 1000.0;
            std::printf("%-12s %6.3f %7.3f %6.3f %6.3f %6.3f %6.3f %8.2f %9.2f %9.2f %8.2f\n", s.name,
                        floor, measuredFloor, first, median, last, worst, perExchange, median / floor,
                        median / measuredFloor, last / first);
            met = met && worst <= 1.2 * floor && last <= 1.1 * first;
        }
        std::printf("floor*: with the 5 ms sleep as long as it really is here (the 1 ms one as planned)\n");
        std::printf("goals (every transfer <= 1.2 x floor, last <= 1.1 x first): %s\n",
                    met ? "met" : "missed");
        if (m_check && !met) g_benchStatus = 1;
    }

    int m_rounds = 50;
    int m_latencyMs = 1;
    bool m_gaps = false;
    bool m_check = false;
    KalvorinFrm* m_frame = nullptr;
    AnswerBoxes m_boxes;
};

}  // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new BenchApp);
    const int result = wxEntry(argc, argv);
    return result != 0 ? result : g_benchStatus;
}

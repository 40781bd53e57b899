// The protocol logs: AppendToLog must leave a log exactly as the toolkit's
// own AppendText would, in each of its forms and mixed with direct
// AppendText calls, and stay cheap however long the log has grown.
#include "tests/support/GuiTest.h"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/utils.h>

namespace {

// Seconds of CPU time this thread has used.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

using LogRefresh = KalvorinFrm::LogRefresh;

// How a step appends.
enum class Via {
    Refreshing,  // AppendToLog, window painted now: exchanges
    Paced,       // AppendToLog, window painted once a frame: .pag echoes, "TN:" lines
    Quiet,       // AppendToLog, window left alone: .pag markers, "v:" lines, "USB Write ERR"
    AppendText,  // the toolkit's own: the log's name at construction, an empty text
};

LogRefresh RefreshOf(Via via)
{
    switch (via) {
    case Via::Paced: return LogRefresh::Paced;
    case Via::Quiet: return LogRefresh::None;
    default: return LogRefresh::Now;
    }
}

struct Step {
    Via via;
    wxString text;
};

// Every range in the buffer, in order.
std::vector<long> Ranges(wxRichTextCtrl* log)
{
    std::vector<long> ranges;
    wxRichTextBuffer& buffer = log->GetBuffer();
    ranges.push_back(buffer.GetOwnRange().GetStart());
    ranges.push_back(buffer.GetOwnRange().GetEnd());
    for (wxRichTextObjectList::compatibility_iterator p = buffer.GetChildren().GetFirst(); p; p = p->GetNext()) {
        wxRichTextObject* paragraph = p->GetData();
        ranges.push_back(paragraph->GetRange().GetStart());
        ranges.push_back(paragraph->GetRange().GetEnd());
        auto* composite = wxDynamicCast(paragraph, wxRichTextCompositeObject);
        if (!composite) continue;
        for (wxRichTextObjectList::compatibility_iterator c = composite->GetChildren().GetFirst(); c;
             c = c->GetNext()) {
            ranges.push_back(c->GetData()->GetRange().GetStart());
            ranges.push_back(c->GetData()->GetRange().GetEnd());
        }
    }
    return ranges;
}

class LogAppendTest : public GuiTest {
protected:
    // A log made as the window makes its own, beside it, fed only by AppendText.
    wxRichTextCtrl* MakeReference()
    {
        auto* log = new wxRichTextCtrl(frame, wxID_ANY, wxEmptyString, wxPoint(629, 15), wxSize(434, 257),
                                       wxVSCROLL);
        log->Clear();
        return log;
    }
};

TEST_F(LogAppendTest, LogHoldsWhatAppendTextWouldHold)
{
    MakeFrame();
    wxRichTextCtrl* log = frame->WxRichTextRX;
    log->Clear();
    wxRichTextCtrl* reference = MakeReference();

    const std::vector<Step> steps = {
        {Via::Refreshing, wxT(">@\n")},
        {Via::Refreshing, wxT("Zindelbox Pager V2.3\n")},
        {Via::Refreshing, wxString::FromUTF8("Adresstext: K\xC3\xBC" "che\r\n") + wxT("\n")},  // CR LF of the pager
        {Via::Refreshing, wxT("a\rb\n")},                                                      // a lone CR
        {Via::Refreshing, wxString(wxT(">SetzeT:5 ")) + wxChar(2) + wxT("Hello") + wxChar(3) + wxT(" Ende\n")},
        {Via::Quiet, wxT("USB Write ERR")},  // no line end: the next line runs on
        {Via::Refreshing, wxT("Pos:5 Ende\n")},
        {Via::Quiet, wxT("v:5")},
        {Via::Refreshing, wxT("Sprache:1\n")},
        {Via::Refreshing, wxEmptyString},
        {Via::Refreshing, wxT("\n")},
        {Via::Refreshing, wxT("x\n\ny\n")},
        {Via::Refreshing, wxT("no line end")},
        {Via::AppendText, wxT("more\n")},
        {Via::Refreshing, wxT("last\n")},
        {Via::Quiet, wxT("v:012\r\n")},
        {Via::Paced, wxT("Summer:5\r\n")},  // a .pag line as read, then its markers
        {Via::Quiet, wxT("SUMMER LEISE\n")},
        {Via::Quiet, wxT("SUMMER\n")},
        {Via::Paced, wxT("Eintrag:000 Tor\t00112233445566778899AABBCCDDEEFFA\r\n")},
        {Via::Paced, wxT("TN:1\n")},
        {Via::Paced, wxT("no line end")},
        {Via::Paced, wxEmptyString},
        {Via::Quiet, wxEmptyString},
        {Via::AppendText, wxT("tail")},
        {Via::Quiet, wxT("\r\n\r\n")},
    };
    for (const Step& step : steps) {
        if (step.via == Via::AppendText)
            log->AppendText(step.text);
        else
            frame->AppendToLog(log, step.text, RefreshOf(step.via));
        reference->AppendText(step.text);
        ASSERT_EQ(reference->GetValue(), log->GetValue()) << "after \"" << step.text.utf8_str() << "\"";
        ASSERT_EQ(reference->GetLastPosition(), log->GetLastPosition());
    }

    // The ranges are those the buffer itself would compute.
    const std::vector<long> before = Ranges(log);
    log->GetBuffer().UpdateRanges();
    EXPECT_EQ(before, Ranges(log));

    // Laid out at last, the log shows every line.
    if (log->IsFrozen()) log->Thaw();
    log->LayoutContent();
    reference->LayoutContent();
    ASSERT_EQ(reference->GetNumberOfLines(), log->GetNumberOfLines());
    for (int line = 0; line < reference->GetNumberOfLines(); ++line)
        EXPECT_EQ(reference->GetLineText(line), log->GetLineText(line)) << "line " << line;
}

// A line costs the same at the end of a long session as at its start
// (the toolkit's AppendText takes milliseconds per line at this length).
TEST_F(LogAppendTest, LongLogStaysCheap)
{
    MakeFrame();
    wxRichTextCtrl* log = frame->WxRichTextTX;
    for (int line = 0; line < 20000; ++line)
        frame->AppendToLog(log, wxString::Format(wxT(">LeseT:%d\n"), line % 64));

    const auto start = std::chrono::steady_clock::now();
    for (int line = 0; line < 1000; ++line) frame->AppendToLog(log, wxT("Pos:42 Text:Transmitter 43 Ende\n"));
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_LT(elapsed, std::chrono::seconds(1));
    const wxString value = log->GetValue();
    EXPECT_TRUE(value.StartsWith(wxT(">LeseT:0\n>LeseT:1\n")));
    EXPECT_TRUE(value.EndsWith(wxT("Ende\nPos:42 Text:Transmitter 43 Ende\n")));
    EXPECT_EQ(static_cast<long>(value.length()), log->GetLastPosition());
}

// What each form paints: Now at once, None never, Paced once a frame
// (16 ms) has passed since the window was last painted.
TEST_F(LogAppendTest, EachFormPaintsTheWindowAsItSays)
{
    using Clock = std::chrono::steady_clock;
    MakeFrame();
    frame->Show();
    wxPanel* panel = frame->settingsPanel;
    int paints = 0;
    panel->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    for (int i = 0; i < 1000 && paints == 0; ++i) {  // until the window is on the screen
        panel->Refresh();
        panel->Update();
        wxYield();
    }
    ASSERT_GT(paints, 0) << "the window was never painted";
    wxRichTextCtrl* log = frame->WxRichTextRX;

    paints = 0;
    panel->Refresh();
    frame->AppendToLog(log, wxT("SUMMER\n"), LogRefresh::None);
    EXPECT_EQ(0, paints);
    const Clock::time_point beforePaint = Clock::now();
    frame->AppendToLog(log, wxT(">@\n"), LogRefresh::Now);
    EXPECT_EQ(1, paints);

    // Within a frame of that paint a paced line leaves the window for later
    // (asserted only when the machine really was that quick); after one, it
    // paints.
    panel->Refresh();
    frame->AppendToLog(log, wxT("Summer:5\r\n"), LogRefresh::Paced);
    if (Clock::now() - beforePaint < std::chrono::milliseconds(16)) {
        EXPECT_EQ(1, paints);
    }
    wxMilliSleep(20);
    panel->Refresh();
    const int paintsBefore = paints;
    frame->AppendToLog(log, wxT("Sprache:1\r\n"), LogRefresh::Paced);
    EXPECT_GT(paints, paintsBefore);
}

// Four times the lines of a .pag file cost about four times as much to
// open, not sixteen: no step may grow with the length of the log. CPU time
// of this thread, the best of two, so a busy machine does not count.
TEST_F(LogAppendTest, OpeningAFileCostsInProportionToItsLength)
{
    MakeConnectedFrame();
    frame->Show();  // each echo paints what it changed
    const std::string dir = TempFolder();
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/settings.pag";
    const auto openCost = [&](int lines) {
        static const char* const kLines[] = {"Pagername:Lang\r\n", "Summer:5\r\n", "Batterie:0\r\n",
                                             "LEmpfang:3\r\n", "Sprache:1\r\n"};
        std::string bytes;
        for (int line = 0; line < lines; ++line) bytes += kLines[line % 5];
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, file);
        if (!file) return 0.0;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);

        double start = 0.0;
        wxTEST_DIALOG(Click(frame->WxButtonOeffnen),
                      ExpectFile(wxString::FromUTF8(path), wxID_OK, [&start] { start = ThreadCpuSeconds(); }));
        return ThreadCpuSeconds() - start;
    };
    const double small = std::min(openCost(2000), openCost(2000));
    const double large = std::min(openCost(8000), openCost(8000));

    EXPECT_LT(large, 10 * small) << "2,000 lines: " << small << " s, 8,000 lines: " << large << " s";
    const std::string rx = RxLog();
    EXPECT_EQ("Sprache:1\nSPRACHE\n", rx.substr(rx.size() - 18));
}

}  // namespace

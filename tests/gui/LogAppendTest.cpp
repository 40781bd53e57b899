// The protocol logs: AppendToLog must leave a log exactly as the toolkit's
// own AppendText would, in each of its forms and mixed with direct
// AppendText calls, and touch only the log's end however long it has grown
// (what that costs is measured by kalvorin_log_bench).
#include "tests/support/GuiTest.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/utils.h>

namespace {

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

// A log laid out at last, as it then stands.
struct LaidOut {
    long end;
    size_t paragraphs;
    size_t undoSteps;
};

LaidOut LayOut(wxRichTextCtrl* log)
{
    if (log->IsFrozen()) log->Thaw();
    log->LayoutContent();
    EXPECT_FALSE(log->GetBuffer().IsDirty());
    return {log->GetLastPosition(), log->GetBuffer().GetChildCount(),
            log->GetCommandProcessor()->GetCommands().GetCount()};
}

// What appends since `before` must have left: no undo step, the log still
// frozen (so never painted), nothing laid out again and only what they
// added waiting for a layout, a paragraph for each line end they added.
void ExpectGrownAtItsEndAlone(wxRichTextCtrl* log, const LaidOut& before, size_t lineEndsAdded)
{
    wxRichTextBuffer& buffer = log->GetBuffer();
    EXPECT_EQ(before.undoSteps, log->GetCommandProcessor()->GetCommands().GetCount());
    EXPECT_TRUE(log->IsFrozen());
    const wxRichTextRange waiting = buffer.GetInvalidRange();
    EXPECT_EQ(before.end, waiting.GetStart()) << "what was laid out was invalidated again";
    EXPECT_EQ(log->GetLastPosition(), waiting.GetEnd()) << "what was added was laid out";
    EXPECT_EQ(before.paragraphs + lineEndsAdded, buffer.GetChildCount());
    EXPECT_EQ(static_cast<long>(log->GetValue().length()), log->GetLastPosition());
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

// A line costs the same at the end of a long session as at its start: an
// append touches only the log's end. (The toolkit's AppendText records an
// undo step, recounts every range and lays the log out again, each in
// proportion to the log's length. The time it takes is the log benchmark's
// business.)
TEST_F(LogAppendTest, LongLogGrowsAtItsEndAlone)
{
    MakeFrame();
    wxRichTextCtrl* log = frame->WxRichTextTX;
    for (int line = 0; line < 2000; ++line)
        frame->AppendToLog(log, wxString::Format(wxT(">LeseT:%d\n"), line % 64));
    const LaidOut before = LayOut(log);

    for (int line = 0; line < 20000; ++line)
        frame->AppendToLog(log, wxT("Pos:42 Text:Transmitter 43 Ende\n"));

    ExpectGrownAtItsEndAlone(log, before, 20000);
    const wxString value = log->GetValue();
    EXPECT_TRUE(value.StartsWith(wxT(">LeseT:0\n>LeseT:1\n")));
    EXPECT_TRUE(value.EndsWith(wxT("Ende\nPos:42 Text:Transmitter 43 Ende\n")));
}

// The clock that paces the repaints, held still and moved by the test.
class SteppedLogClock {
public:
    SteppedLogClock() : m_program(g_logClock)
    {
        // From now on, so no paint the real clock saw lies in its future.
        s_now = std::chrono::steady_clock::now();
        g_logClock = [] { return s_now; };
    }
    ~SteppedLogClock() { g_logClock = m_program; }
    SteppedLogClock(const SteppedLogClock&) = delete;
    SteppedLogClock& operator=(const SteppedLogClock&) = delete;

    void Advance(std::chrono::milliseconds by) { s_now += by; }

private:
    static std::chrono::steady_clock::time_point s_now;
    std::chrono::steady_clock::time_point (*m_program)();
};
std::chrono::steady_clock::time_point SteppedLogClock::s_now;

// What each form paints: Now at once, None never, Paced once a frame
// (16 ms) has passed since the window was last painted.
TEST_F(LogAppendTest, EachFormPaintsTheWindowAsItSays)
{
    MakeFrame();
    ShowOnScreen();
    SteppedLogClock clock;
    wxPanel* panel = frame->settingsPanel;
    int paints = 0;
    panel->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    wxRichTextCtrl* log = frame->WxRichTextRX;

    panel->Refresh();
    frame->AppendToLog(log, wxT("SUMMER\n"), LogRefresh::None);
    EXPECT_EQ(0, paints);
    frame->AppendToLog(log, wxT(">@\n"), LogRefresh::Now);
    EXPECT_EQ(1, paints);

    // Within a frame of that paint paced lines leave the window for later,
    // up to the frame's last millisecond; at a whole frame one paints.
    panel->Refresh();
    frame->AppendToLog(log, wxT("Summer:5\r\n"), LogRefresh::Paced);
    EXPECT_EQ(1, paints) << "at once";
    clock.Advance(std::chrono::milliseconds(15));
    frame->AppendToLog(log, wxT("Batterie:0\r\n"), LogRefresh::Paced);
    EXPECT_EQ(1, paints) << "15 ms on";
    clock.Advance(std::chrono::milliseconds(1));
    frame->AppendToLog(log, wxT("Sprache:1\r\n"), LogRefresh::Paced);
    EXPECT_EQ(2, paints) << "a frame on";

    // That paint starts the next frame.
    panel->Refresh();
    frame->AppendToLog(log, wxT("TN:1\n"), LogRefresh::Paced);
    EXPECT_EQ(2, paints) << "right after the paced paint";
    frame->AppendToLog(log, wxT(">@\n"), LogRefresh::Now);
    EXPECT_EQ(3, paints) << "Now paints whatever the clock";
}

// Opening a .pag file adds its echoes and markers to the RX log as every
// append does, at the log's end alone: no undo step, nothing laid out again,
// the log left frozen. So a line costs the same however long the log has
// grown. (How long an open takes is the open benchmark's business.)
TEST_F(LogAppendTest, OpeningAFileAddsToTheLogAtItsEndAlone)
{
    MakeConnectedFrame();
    frame->Show();  // each echo paints what it changed
    const std::string dir = TempFolder();
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/settings.pag";
    static const char* const kLines[] = {"Pagername:Lang\r\n", "Summer:5\r\n", "Batterie:0\r\n",
                                         "LEmpfang:3\r\n", "Sprache:1\r\n"};
    std::string bytes;
    for (int line = 0; line < 500; ++line) bytes += kLines[line % 5];
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    const auto open = [&] { wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path))); };

    wxRichTextCtrl* log = frame->WxRichTextRX;
    open();
    const LaidOut laidOut = LayOut(log);
    const wxString before = log->GetValue();

    open();

    const wxString value = log->GetValue();
    ASSERT_TRUE(value.StartsWith(before));
    const wxString added = value.Mid(before.length());
    ExpectGrownAtItsEndAlone(log, laidOut, added.Freq(wxT('\n')));
    // The second open logged what the first did.
    EXPECT_EQ(before.Right(added.length()), added);
    EXPECT_TRUE(added.EndsWith(wxT("Sprache:1\nSPRACHE\n")));
}

}  // namespace

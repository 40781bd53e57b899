// The protocol logs: AppendToLog must leave a log exactly as the toolkit's
// own AppendText would, mixed with direct AppendText calls, and stay cheap
// however long the log has grown.
#include "tests/support/GuiTest.h"

#include <chrono>
#include <string>
#include <vector>

#include <wx/richtext/richtextctrl.h>

namespace {

struct Step {
    bool viaAppendToLog;  // else the toolkit's AppendText, as some handlers call it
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
        {true, wxT(">@\n")},
        {true, wxT("Zindelbox Pager V2.3\n")},
        {true, wxString::FromUTF8("Adresstext: K\xC3\xBC" "che\r\n") + wxT("\n")},  // CR LF of the pager
        {true, wxT("a\rb\n")},                                                      // a lone CR
        {true, wxString(wxT(">SetzeT:5 ")) + wxChar(2) + wxT("Hello") + wxChar(3) + wxT(" Ende\n")},
        {false, wxT("USB Write ERR")},  // no line end: the next line runs on
        {true, wxT("Pos:5 Ende\n")},
        {false, wxT("v:5")},
        {true, wxT("Sprache:1\n")},
        {true, wxEmptyString},
        {true, wxT("\n")},
        {true, wxT("x\n\ny\n")},
        {true, wxT("no line end")},
        {false, wxT("more\n")},
        {true, wxT("last\n")},
    };
    for (const Step& step : steps) {
        if (step.viaAppendToLog)
            frame->AppendToLog(log, step.text);
        else
            log->AppendText(step.text);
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

}  // namespace

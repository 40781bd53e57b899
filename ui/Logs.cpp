// The two protocol logs: the one way every line reaches them.
#include <chrono>

#include <wx/richtext/richtextctrl.h>
#include <wx/textfile.h>

#include "ui/KalvorinFrm.h"

namespace {

// Appends `text` to the end of a log as AppendText would leave it (every
// line end, after translation to '\n', starts a new paragraph), in constant
// time. AppendText searches for the insertion point, records an undo step,
// recounts every range and lays the log out again: all in proportion to the
// log's length, which only ever grows. The logs lie beyond the window's
// edge and are never seen; the appended part is marked for layout, so a log
// that is ever laid out shows it all.
void AppendAtLogEnd(wxRichTextCtrl* log, const wxString& raw)
{
    wxRichTextBuffer& buffer = log->GetBuffer();
    wxRichTextObjectList::compatibility_iterator last = buffer.GetChildren().GetLast();
    wxRichTextParagraph* paragraph = last ? wxDynamicCast(last->GetData(), wxRichTextParagraph) : nullptr;
    // The toolkit's own way for anything unusual (AppendText of nothing
    // still adds a paragraph).
    if (!paragraph || raw.empty()) {
        log->AppendText(raw);
        return;
    }

    const wxString text = wxTextFile::Translate(raw, wxTextFileType_Unix);
    const long first = buffer.GetOwnRange().GetEnd();  // the last paragraph's end
    long position = first;
    size_t start = 0;
    for (;;) {
        const size_t lineEnd = text.find('\n', start);
        const wxString piece =
            text.substr(start, lineEnd == wxString::npos ? wxString::npos : lineEnd - start);
        if (!piece.empty()) {
            const long length = static_cast<long>(piece.length());
            wxRichTextObjectList::compatibility_iterator tail = paragraph->GetChildren().GetLast();
            wxRichTextPlainText* run = tail ? wxDynamicCast(tail->GetData(), wxRichTextPlainText) : nullptr;
            if (run) {
                run->SetText(run->GetText() + piece);
                run->SetRange(wxRichTextRange(run->GetRange().GetStart(), position + length - 1));
            } else {
                run = new wxRichTextPlainText(piece, paragraph);
                run->SetRange(wxRichTextRange(position, position + length - 1));
                paragraph->AppendChild(run);
            }
            position += length;
            paragraph->SetRange(wxRichTextRange(paragraph->GetRange().GetStart(), position));
            paragraph->Invalidate(wxRICHTEXT_ALL);
        }
        if (lineEnd == wxString::npos) break;

        ++position;  // the paragraph break
        auto* next = new wxRichTextParagraph(wxEmptyString, &buffer);
        next->SetAttributes(paragraph->GetAttributes());
        next->SetRange(wxRichTextRange(position, position));
        next->GetChildren().GetFirst()->GetData()->SetRange(wxRichTextRange(position, position - 1));
        buffer.AppendChild(next);
        paragraph = next;
        start = lineEnd + 1;
    }
    buffer.SetOwnRange(wxRichTextRange(0, position));
    buffer.DoInvalidate(wxRichTextRange(first, position));
    buffer.Modify(true);
}

}  // namespace

std::chrono::steady_clock::time_point (*g_logClock)() = [] { return std::chrono::steady_clock::now(); };

// Appends to a log and brings the window up to date as `refresh` says.
// The logs lie beyond the window's edge and are never seen: frozen, they
// are neither laid out nor painted (not even in the idle time of a
// transfer's yields), and keeping their end in view, which costs in
// proportion to their length, is left out. What changed in the window is
// painted at once (Now), or at most once a frame (Paced: a loop that never
// waits, whose end or next box paints the rest); the whole window is
// redrawn at most four times a second, as redrawing unchanged controls
// costs several milliseconds each time.
void KalvorinFrm::AppendToLog(wxRichTextCtrl* log, const wxString& text, LogRefresh refresh)
{
    using Clock = std::chrono::steady_clock;
    constexpr Clock::duration kFrame = std::chrono::milliseconds(16);
    constexpr Clock::duration kFullRedraw = std::chrono::milliseconds(250);

    if (!log->IsFrozen()) log->Freeze();
    AppendAtLogEnd(log, text);
    if (refresh == LogRefresh::None) return;

    static Clock::time_point lastPaint;
    static Clock::time_point lastFullRedraw;
    const Clock::time_point now = g_logClock();
    if (refresh == LogRefresh::Paced && now - lastPaint < kFrame) return;

    wxWindow* window = wxGetTopLevelParent(log);
    if (now - lastFullRedraw >= kFullRedraw) {
        lastFullRedraw = now;
        window->Refresh();
    }
    window->Update();
    lastPaint = now;
}

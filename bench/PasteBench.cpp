// Times a long paste into a message edit of the real window: from Ctrl+V
// to the row showing what it keeps of the clipboard, decomposed letters
// ("Mu" + U+0308 + "ller " over and over) of 40,000 and 4,000,000 bytes.
// The row keeps 26 characters, "Müller Müller Müller Mülle", and should
// show them as quickly however long the clipboard's text is.
//
//   kalvorin_paste_bench [--bytes N]... [--check]
//
// --bytes the clipboard's text in bytes of UTF-8 (may be given more than
//         once; at least 34, the bytes of the 26 characters).
// --check makes the exit status say whether every paste showed in under
//         one second.
//
// Run it under X (Xvfb will do); the window is shown as in real use.
#include <chrono>
#include <cstdio>
#include <string>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/evtloop.h>
#include <wx/textctrl.h>

#include "bench/SizeBench.h"

namespace {

using Clock = std::chrono::steady_clock;

// What row 1 shows of any of these pastes: its limit's worth.
const char* const kShownUtf8 = "Müller Müller Müller Mülle";
constexpr int kShortestPaste = 34;  // the bytes of the decomposed letters that give them

// How long a step may take before it counts as never happening: a bound
// for a paste that went astray, far beyond any slow one.
constexpr Clock::duration kNever = std::chrono::minutes(10);

// "Mu" + U+0308 + "ller " over and over, as UTF-8 of exactly `size` bytes;
// a mark cut in two at the end gives way to a blank.
std::string DecomposedLetters(size_t size)
{
    const std::string unit = "Mu\xCC\x88ller ";
    std::string bytes;
    bytes.reserve(size + unit.size());
    while (bytes.size() < size) bytes += unit;
    bytes.resize(size);
    if (bytes.back() == '\xCC') bytes.back() = ' ';
    return bytes;
}

// Runs the event loop until `done` holds or the bound has passed.
template <typename Done>
bool RunLoopUntil(Done done)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const Clock::time_point end = Clock::now() + kNever;
    while (!done() && Clock::now() < end) {
        loop->DispatchTimeout(10);
        wxTheApp->ProcessPendingEvents();
    }
    return done();
}

// The first time the edit's GtkEntry has drawn the value awaited.
struct Drawn {
    wxTextCtrl* edit = nullptr;
    wxString awaited;
    bool seen = false;
    Clock::time_point at;
};

gboolean NoteDraw(GtkWidget*, cairo_t*, gpointer data)
{
    auto* drawn = static_cast<Drawn*>(data);
    if (!drawn->seen && drawn->edit->GetValue() == drawn->awaited) {
        drawn->seen = true;
        drawn->at = Clock::now();
    }
    return FALSE;
}

class PasteBenchApp : public SizeBenchApp {
public:
    PasteBenchApp() : SizeBenchApp(kShortestPaste, {40000, 4000000}, wxT("--bytes")) {}

private:
    // Seconds from Ctrl+V into the emptied, focused row 1 to the row drawn
    // with what it keeps of `bytes`; below 0 if that never happened.
    double Paste(const std::string& bytes)
    {
        wxTextCtrl* edit = m_frame->WxEditT[0];
        GtkWidget* entry = static_cast<GtkWidget*>(edit->GetHandle());
        const wxString shown = wxString::FromUTF8(kShownUtf8);

        if (!wxTheClipboard->Open()) {
            std::fprintf(stderr, "cannot open the clipboard\n");
            return -1.0;
        }
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(bytes.data(), bytes.size())));
        wxTheClipboard->Close();

        // The row empty, focused and drawn so, before the clock starts.
        Drawn drawn;
        drawn.edit = edit;
        const gulong handler = g_signal_connect_after(entry, "draw", G_CALLBACK(NoteDraw), &drawn);
        edit->ChangeValue(wxString());
        edit->SetFocus();
        edit->Refresh();
        const bool ready = RunLoopUntil([&] { return wxWindow::FindFocus() == edit && drawn.seen; });
        double seconds = -1.0;
        if (!ready) {
            std::fprintf(stderr, "row 1 was never focused and drawn empty\n");
        } else {
            // Ctrl+V through GTK's own key binding for it, as a key press
            // finds it: the binding emits the entry's "paste-clipboard",
            // which wx hands to the edit as its paste event. The key press
            // itself is left out: faking one would take XTest, which the
            // tool's packages lack.
            drawn.awaited = shown;
            drawn.seen = false;
            const Clock::time_point start = Clock::now();
            if (!gtk_bindings_activate(G_OBJECT(entry), GDK_KEY_v, GDK_CONTROL_MASK))
                std::fprintf(stderr, "GTK has no binding for Ctrl+V on the edit\n");
            else if (!RunLoopUntil([&] { return drawn.seen; }))
                std::fprintf(stderr, "row 1 never showed the paste; it holds \"%s\"\n",
                             static_cast<const char*>(edit->GetValue().utf8_str()));
            else
                seconds = std::chrono::duration<double>(drawn.at - start).count();
        }
        g_signal_handler_disconnect(entry, handler);
        return seconds;
    }

    void Run() override
    {
        bool met = true;
        for (int size : m_sizes) {
            const double seconds = Paste(DecomposedLetters(size_t(size)));
            if (seconds < 0) {
                g_benchStatus = 2;  // no figure
                break;
            }
            std::printf("%9d bytes pasted: shown in %8.3f s\n", size, seconds);
            met = met && seconds < 1.0;
        }
        Finish("every paste shown in under 1 s", met);
    }
};

}  // namespace

int main(int argc, char** argv) { return RunSizeBench<PasteBenchApp>(argc, argv); }

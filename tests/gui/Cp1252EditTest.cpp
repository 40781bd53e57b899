// The message edits and the pager-name edit hold only what Windows-1252 can
// store, however a character comes: typed on the display's keyboard, pasted
// with Ctrl+V, the context menu or a middle click, or dropped. What an edit
// shows is what the table, a page switch and the pager then hold. A paste
// from the clipboard takes the selection's place with as much as the limit
// leaves room for; every control character but Tab is a blank.
#include "tests/support/GuiTest.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/radiobut.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "data/Cp1252.h"
#include "data/State.h"

// Last: Xlib's macros (None, True, Bool, ...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

const wxString kSuccess = wxT("Data transfer successful.");
const wxString kOverwriteQuestion =
    wxT("No data has been entered yet. Are you sure you want to overwrite the pager's memory?");
// 40 letters, more than either edit takes.
const wxString kFortyLetters = wxT("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN");

// Keys pressed and released on the display with XTest, as the user presses
// them. Each character typed gets a spare key code of its own (the display's
// keymap has no "Ł", "ó" or "ź"); the keymap is put back at the end.
class Keyboard {
public:
    explicit Keyboard(KalvorinFrm* frame)
        : m_display(gdk_x11_display_get_xdisplay(gdk_display_get_default())),
          m_window(static_cast<GtkWidget*>(frame->GetHandle()))
    {
        m_handler = g_signal_connect(m_window, "key-release-event", G_CALLBACK(&Keyboard::OnRelease), this);
    }

    ~Keyboard()
    {
        g_signal_handler_disconnect(m_window, m_handler);
        for (const auto& mapped : m_keys) {
            KeySym none = NoSymbol;
            XChangeKeyboardMapping(m_display, mapped.second, 1, &none, 1);
        }
        XSync(m_display, False);
    }

    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Each character of `text`, pressed and released in turn; false if the
    // window did not have every key.
    bool Type(const wxString& text)
    {
        for (wxUniChar ch : text)
            if (!KeyFor(ch)) return false;
        for (wxUniChar ch : text)
            if (!Press(KeyFor(ch))) return false;
        return true;
    }

    // Ctrl+V.
    bool Paste() { return Press(XKeysymToKeycode(m_display, XK_v), XKeysymToKeycode(m_display, XK_Control_L)); }

private:
    // The key code that gives `ch`, mapped to a spare one the first time
    // and only returned once GDK's keymap has it; 0 if none is left.
    KeyCode KeyFor(wxUniChar ch)
    {
        const auto known = m_keys.find(ch.GetValue());
        if (known != m_keys.end()) return known->second;
        const KeyCode code = SpareKeyCode();
        if (code == 0) return 0;
        // The same symbol shifted or not: a lone letter would give its
        // lower case unshifted.
        const KeySym keysym = gdk_unicode_to_keyval(ch.GetValue());
        KeySym both[2] = {keysym, keysym};
        XChangeKeyboardMapping(m_display, code, 2, both, 1);
        XSync(m_display, False);
        m_keys[ch.GetValue()] = code;
        const bool seen = RunLoopUntil([&] { return GdkHasKey(static_cast<guint>(keysym), code); });
        EXPECT_TRUE(seen) << "GDK never saw the new key for U+" << std::hex << ch.GetValue();
        return seen ? code : 0;
    }

    // The highest key code with no symbol that is not ours yet.
    KeyCode SpareKeyCode()
    {
        int min = 0;
        int max = 0;
        XDisplayKeycodes(m_display, &min, &max);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(m_display, static_cast<KeyCode>(min), max - min + 1, &perCode);
        if (!map) return 0;
        KeyCode spare = 0;
        for (int code = max; code >= min && spare == 0; --code) {
            bool empty = true;
            for (int i = 0; i < perCode; ++i) empty = empty && map[(code - min) * perCode + i] == NoSymbol;
            bool ours = false;
            for (const auto& mapped : m_keys) ours = ours || mapped.second == code;
            if (empty && !ours) spare = static_cast<KeyCode>(code);
        }
        XFree(map);
        return spare;
    }

    static bool GdkHasKey(guint keyval, KeyCode code)
    {
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        bool found = false;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                              &count)) {
            for (gint i = 0; i < count; ++i) found = found || keys[i].keycode == code;
            g_free(keys);
        }
        return found;
    }

    // Presses `code` (with `modifier` held, if not 0) and waits until the
    // window has had its release: the press has been handled by then.
    bool Press(KeyCode code, KeyCode modifier = 0)
    {
        if (code == 0) return false;
        const int before = m_releases[code];
        if (modifier) XTestFakeKeyEvent(m_display, modifier, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (modifier) XTestFakeKeyEvent(m_display, modifier, False, CurrentTime);
        XFlush(m_display);
        const bool released = RunLoopUntil([&] { return m_releases[code] != before; });
        EXPECT_TRUE(released) << "the window never had key code " << int(code);
        wxTheApp->ProcessPendingEvents();
        return released;
    }

    static gboolean OnRelease(GtkWidget*, GdkEventKey* event, gpointer self)
    {
        ++static_cast<Keyboard*>(self)->m_releases[event->hardware_keycode];
        return FALSE;
    }

    Display* m_display;
    GtkWidget* m_window;
    gulong m_handler = 0;
    std::map<unsigned, KeyCode> m_keys;  // code point -> key code
    std::map<int, int> m_releases;       // key code -> releases seen
};

// Whether the pager got this command.
bool Sent(const std::string& command)
{
    const std::vector<std::string> commands = sim::Commands();
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

// The last command the pager got that starts with `start`, whole; empty if
// none did.
std::string LastSent(const std::string& start)
{
    const std::vector<std::string> commands = sim::Commands();
    const auto found = std::find_if(commands.rbegin(), commands.rend(),
                                    [&](const std::string& command) { return command.rfind(start, 0) == 0; });
    return found == commands.rend() ? std::string() : *found;
}

// The pointer on the display, moved and clicked with XTest as the user's
// mouse is; it is put back in the screen's corner at the end.
class Mouse {
public:
    Mouse() : m_display(gdk_x11_display_get_xdisplay(gdk_display_get_default())) {}

    ~Mouse()
    {
        XTestFakeMotionEvent(m_display, -1, 0, 0, CurrentTime);
        XSync(m_display, False);
    }

    Mouse(const Mouse&) = delete;
    Mouse& operator=(const Mouse&) = delete;

    // A right click on `edit` opens GTK's context menu; a left click on its
    // "Paste" takes it. True once the menu has gone again.
    bool PasteFromContextMenu(wxTextCtrl* edit)
    {
        const wxPoint centre = Centre(edit);
        Click(centre.x, centre.y, 3);
        GtkWidget* paste = nullptr;
        const bool shown = RunLoopUntil([&] { return (paste = ShownMenuItem(g_dgettext("gtk30", "_Paste"))); });
        EXPECT_TRUE(shown) << "no context menu with a sensitive \"Paste\"";
        if (!shown) return false;
        GtkAllocation area;
        gtk_widget_get_allocation(paste, &area);
        gint x = 0;
        gint y = 0;
        gdk_window_get_origin(gtk_widget_get_window(paste), &x, &y);
        Click(x + area.x + area.width / 2, y + area.y + area.height / 2, 1);
        const bool gone = RunLoopUntil([] { return !ShownMenuItem(nullptr); });
        EXPECT_TRUE(gone) << "the context menu stayed";
        return gone;
    }

    // A middle click on `edit`: GTK inserts the PRIMARY selection there
    // itself, without the edit's paste handler.
    bool MiddleClick(wxTextCtrl* edit)
    {
        const wxPoint centre = Centre(edit);
        Click(centre.x, centre.y, 2);
        return true;
    }

    // The selected text of `source` dragged with the left button onto
    // `target` and dropped there, the pointer moved in steps as a hand
    // moves it; GTK's own drop inserts it. True once the drag has ended.
    bool Drag(wxTextCtrl* source, wxTextCtrl* target)
    {
        GtkWidget* from = static_cast<GtkWidget*>(source->GetHandle());
        GtkWidget* onto = static_cast<GtkWidget*>(target->GetHandle());
        DragWatch watch;
        const gulong begun = g_signal_connect(from, "drag-begin", G_CALLBACK(&DragWatch::OnBegin), &watch);
        const gulong ended = g_signal_connect(from, "drag-end", G_CALLBACK(&DragWatch::OnEnd), &watch);
        const gulong moved = g_signal_connect(onto, "drag-motion", G_CALLBACK(&DragWatch::OnMotion), &watch);

        // On the selected text, then past GTK's drag threshold.
        gint textX = 0;
        gint textY = 0;
        gtk_entry_get_layout_offsets(GTK_ENTRY(from), &textX, &textY);
        PangoRectangle text;
        pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(from)), nullptr, &text);
        const wxPoint start =
            source->ClientToScreen(wxPoint(textX + text.x + text.width / 2, source->GetClientSize().y / 2));
        XTestFakeMotionEvent(m_display, -1, start.x, start.y, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        for (int step = 1; step <= 5; ++step)
            XTestFakeMotionEvent(m_display, -1, start.x + 4 * step, start.y + 4 * step, CurrentTime);
        XFlush(m_display);
        bool ok = RunLoopUntil([&] { return watch.context != nullptr; });
        EXPECT_TRUE(ok) << "no drag began";

        // Over the target, and a step on in it: the drop is taken once the
        // target has answered a move with an action.
        const wxPoint end = Centre(target);
        for (int step = 0; ok && step < 2; ++step) {
            const int before = watch.motions;
            XTestFakeMotionEvent(m_display, -1, end.x + step, end.y, CurrentTime);
            XFlush(m_display);
            ok = RunLoopUntil([&] { return watch.motions > before; });
            EXPECT_TRUE(ok) << "the target saw no drag over it";
        }
        ok = ok && RunLoopUntil([&] { return gdk_drag_context_get_selected_action(watch.context) != 0; });
        EXPECT_TRUE(ok) << "the target took no action";
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
        // Released, a drag that began ends, dropped or not.
        const bool done = watch.context && RunLoopUntil([&] { return watch.ended; });
        EXPECT_TRUE(done || !watch.context) << "the drag never ended";

        g_signal_handler_disconnect(from, begun);
        g_signal_handler_disconnect(from, ended);
        g_signal_handler_disconnect(onto, moved);
        return ok && done;
    }

private:
    // The middle of `edit` on the screen.
    static wxPoint Centre(wxTextCtrl* edit)
    {
        return edit->ClientToScreen(wxPoint(edit->GetClientSize().x / 2, edit->GetClientSize().y / 2));
    }

    // What the drag's source and target have reported.
    struct DragWatch {
        GdkDragContext* context = nullptr;
        int motions = 0;
        bool ended = false;

        static void OnBegin(GtkWidget*, GdkDragContext* context, gpointer self)
        {
            static_cast<DragWatch*>(self)->context = context;
        }
        static void OnEnd(GtkWidget*, GdkDragContext*, gpointer self) { static_cast<DragWatch*>(self)->ended = true; }
        static gboolean OnMotion(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer self)
        {
            ++static_cast<DragWatch*>(self)->motions;
            return FALSE;
        }
    };

    void Click(int x, int y, unsigned button)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_display, button, True, CurrentTime);
        XTestFakeButtonEvent(m_display, button, False, CurrentTime);
        XFlush(m_display);
    }

    // The sensitive item labelled `label` of a menu on the screen; with no
    // label, any item of such a menu.
    static GtkWidget* ShownMenuItem(const char* label)
    {
        GtkWidget* found = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w && !found; w = w->next) {
            GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
            if (!child || !GTK_IS_MENU(child) || !gtk_widget_get_mapped(child)) continue;
            GList* items = gtk_container_get_children(GTK_CONTAINER(child));
            for (GList* i = items; i && !found; i = i->next) {
                if (!GTK_IS_MENU_ITEM(i->data)) continue;
                const char* itemLabel = gtk_menu_item_get_label(GTK_MENU_ITEM(i->data));
                if (!label || (itemLabel && std::strcmp(itemLabel, label) == 0 &&
                               gtk_widget_is_sensitive(GTK_WIDGET(i->data))))
                    found = GTK_WIDGET(i->data);
            }
            g_list_free(items);
        }
        g_list_free(windows);
        return found;
    }

    Display* m_display;
};

// Where a paste takes its text from: the clipboard for Ctrl+V and the
// context menu, the PRIMARY selection for a middle click.
enum class Selection { kClipboard, kPrimary };

void PutOnClipboard(const wxString& text, Selection selection = Selection::kClipboard)
{
    wxTheClipboard->UsePrimarySelection(selection == Selection::kPrimary);
    const bool open = wxTheClipboard->Open();
    if (open) {
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
    wxTheClipboard->UsePrimarySelection(false);
    ASSERT_TRUE(open);
}

// A window beside the tool's with a plain edit: a drag starts there as
// from another program.
class DragSource {
public:
    explicit DragSource(const KalvorinFrm* beside)
        : m_window(new wxFrame(nullptr, wxID_ANY, wxT("Drag source"), wxPoint(0, beside->GetScreenPosition().y),
                               wxSize(240, 60))),
          m_edit(new wxTextCtrl(m_window, wxID_ANY, wxString(), wxPoint(10, 10), wxSize(200, 30)))
    {
        m_window->Show();
        EXPECT_TRUE(RunLoopUntil([this] { return m_edit->IsShownOnScreen(); }));
        EXPECT_FALSE(m_window->GetScreenRect().Intersects(beside->GetScreenRect())) << "no room beside the window";
    }

    ~DragSource() { m_window->Destroy(); }

    DragSource(const DragSource&) = delete;
    DragSource& operator=(const DragSource&) = delete;

    // The edit, holding `text`, all of it selected.
    wxTextCtrl* Holding(const wxString& text)
    {
        m_edit->ChangeValue(text);
        m_edit->SetSelection(-1, -1);
        return m_edit;
    }

private:
    wxFrame* m_window;
    wxTextCtrl* m_edit;
};

}  // namespace

// Keys go where the display's keyboard focus is: ctest runs these alone.
class Cp1252EditTest : public GuiTest {
protected:
    // A window connected to a blank pager, shown with the keyboard focus.
    void SetUp() override
    {
        GuiTest::SetUp();
        MakeConnectedFrame();
        ASSERT_TRUE(ShowWithFocus()) << "the display gives the window no focus";
        keyboard = std::make_unique<Keyboard>(frame);
    }

    void TearDown() override
    {
        keyboard.reset();
        GuiTest::TearDown();
    }

    // Gives `edit` the focus, holding `value` with the caret at `caret`.
    void Focus(wxTextCtrl* edit, const wxString& value = wxString(), long caret = 0)
    {
        edit->ChangeValue(value);
        edit->SetFocus();
        ASSERT_TRUE(RunLoopUntil([&] { return wxWindow::FindFocus() == edit; }));
        // GTK selects all of an edit that takes the focus.
        edit->SetInsertionPoint(caret);
    }

    // Ctrl+V into `edit`, which has the focus; returns once the edit has
    // reported the change.
    void PasteInto(wxTextCtrl* edit, const wxString& clipboard)
    {
        PasteWith(edit, clipboard, [this] { return keyboard->Paste(); });
    }

    // What an edit reported: changes of its text, and texts the toolkit
    // refused whole as past its limit.
    struct Reported {
        int changes = 0;
        int refusals = 0;
    };

    // Runs `input` (true once done), a user's way of putting a text into
    // `edit`, and returns once the edit has reported a change or a refusal.
    Reported InputWith(wxTextCtrl* edit, const std::function<bool()>& input)
    {
        Reported reported;
        auto change = [&reported](wxCommandEvent& event) {
            ++reported.changes;
            event.Skip();
        };
        auto refusal = [&reported](wxCommandEvent& event) {
            ++reported.refusals;
            event.Skip();
        };
        edit->Bind(wxEVT_TEXT, change);
        edit->Bind(wxEVT_TEXT_MAXLEN, refusal);
        const bool done = input() && RunLoopUntil([&reported] { return reported.changes + reported.refusals > 0; });
        edit->Unbind(wxEVT_TEXT, change);
        edit->Unbind(wxEVT_TEXT_MAXLEN, refusal);
        EXPECT_TRUE(done) << "the edit reported nothing";
        return reported;
    }

    // `clipboard` pasted into `edit` by `paste` (true once done), a user's
    // way of pasting, from `selection`; returns once the edit has reported
    // the change.
    void PasteWith(wxTextCtrl* edit, const wxString& clipboard, const std::function<bool()>& paste,
                   Selection selection = Selection::kClipboard)
    {
        PutOnClipboard(clipboard, selection);
        const Reported reported = InputWith(edit, paste);
        EXPECT_EQ(1, reported.changes);
        EXPECT_EQ(0, reported.refusals);
    }

    // The edits show `row` (row 1) and `name`: the table holds them after a
    // store, a page switch brings them back, and "PC -> Pager" gives the
    // pager the bytes `rowBytes` and `nameBytes`, which read back as shown.
    void ExpectKeptEverywhere(const wxString& row, const std::string& rowBytes, const wxString& name,
                              const std::string& nameBytes)
    {
        ASSERT_EQ(row, frame->WxEditT[0]->GetValue());
        ASSERT_EQ(name, frame->WxEditPagername->GetValue());

        frame->StoreEditsToTable();
        EXPECT_EQ(rowBytes, std::string(g_transmitters[0].text));
        EXPECT_EQ(name, g_addressText);

        Click(frame->WxRadioButton17B32);
        Click(frame->WxRadioButton1B16);
        EXPECT_EQ(row, frame->WxEditT[0]->GetValue());
        EXPECT_EQ(name, frame->WxEditPagername->GetValue());

        WriteToPager();
        const sim::Memory& pager = sim::GetMemory();
        EXPECT_EQ(rowBytes, pager.slots[0].text);
        EXPECT_EQ(nameBytes, pager.name);
        EXPECT_EQ(frame->WxEditT[0]->GetValue(), FromCp1252(pager.slots[0].text));
        EXPECT_EQ(frame->WxEditPagername->GetValue(), FromCp1252(pager.name));
    }

    // "PC -> Pager", as a user who means it answers it.
    void WriteToPager()
    {
        wxTEST_DIALOG(Click(frame->WxButtonPcPager), ExpectBox(kOverwriteQuestion, wxT("Notice"), wxID_YES),
                      ExpectBox(kSuccess, wxT("Success")));
    }

    // "PC -> Pager" sends row 1 (slot 0) as the bytes `row` between the
    // slot command's 0x02 and 0x03, and the name as the bytes `name`.
    void ExpectWrittenAs(const std::string& row, const std::string& name)
    {
        WriteToPager();
        EXPECT_EQ(">SetzeT:0 \x02" + row + "\x03 Ende", LastSent(">SetzeT:0 "));
        EXPECT_EQ(">Setze Adresstext:" + name, LastSent(">Setze Adresstext:"));
    }

    // Ctrl+V of `clipboard` over the characters `from` to `to` of `edit`
    // (-1, -1: all of them), which holds `value`.
    void PasteOver(wxTextCtrl* edit, const wxString& value, long from, long to, const wxString& clipboard)
    {
        Focus(edit, value);
        edit->SetSelection(from, to);
        PasteInto(edit, clipboard);
    }

    // `pasted` goes between the "A" and the "B" of row 1 and of the pager
    // name; it shows as `shown` at once, and "x" typed then goes after it.
    // What the edits show then reaches the pager as "A", `bytes`, "xB".
    void PasteBetweenTwoLetters(const wxString& pasted, const wxString& shown, const std::string& bytes)
    {
        for (wxTextCtrl* edit : {frame->WxEditT[0], frame->WxEditPagername}) {
            SCOPED_TRACE(edit->GetName().ToStdString());
            Focus(edit, wxT("AB"), 1);
            PasteInto(edit, pasted);
            EXPECT_EQ(wxT("A") + shown + wxT("B"), edit->GetValue());
            ASSERT_TRUE(keyboard->Type(wxT("x")));
        }
        const wxString typed = wxT("A") + shown + wxT("xB");
        ExpectKeptEverywhere(typed, "A" + bytes + "xB", typed, "A" + bytes + "xB");
    }

    std::unique_ptr<Keyboard> keyboard;
};

// "Ł" and "ź" have no byte and are refused as a 27th character is; "ó" is
// Latin-1, "€" and "Š" are of the bytes 0x80..0x9F: these are taken.
TEST_F(Cp1252EditTest, TypedCharactersWithoutAByteAreRefused)
{
    const wxString typed = wxString::FromUTF8("Łódź €Š");
    const wxString shown = wxString::FromUTF8("ód €Š");
    const std::string bytes = "\xF3" "d \x80\x8A";

    for (wxTextCtrl* edit : {frame->WxEditT[0], frame->WxEditPagername}) {
        SCOPED_TRACE(edit->GetName().ToStdString());
        Focus(edit);
        ASSERT_TRUE(keyboard->Type(typed));
        EXPECT_EQ(shown, edit->GetValue());
    }
    ExpectKeptEverywhere(shown, bytes, shown, bytes);
}

// Pasted between two letters: each character without a byte is a '?' as
// soon as the paste shows, and the caret stays after the pasted text.
TEST_F(Cp1252EditTest, PastedCharactersWithoutAByteShowAsQuestionMarks)
{
    PasteBetweenTwoLetters(wxString::FromUTF8("Łódź €Š"), wxString::FromUTF8("?ód? €Š"), "?\xF3" "d? \x80\x8A");
}

// A paste as long as the limit, with characters that have no byte: it is
// taken whole, one '?' for each, and the edit is full. The last character
// is one that composing would split in two (U+0344): it too is one '?'.
TEST_F(Cp1252EditTest, PasteUpToTheLimitStaysWithinIt)
{
    wxString row;
    std::string rowBytes;
    wxString name;
    std::string nameBytes;
    struct Case {
        wxTextCtrl* edit;
        size_t limit;
        wxString* shown;
        std::string* bytes;
    };
    for (const Case& c : {Case{frame->WxEditT[0], 26, &row, &rowBytes},
                          Case{frame->WxEditPagername, 14, &name, &nameBytes}}) {
        SCOPED_TRACE(c.edit->GetName().ToStdString());
        wxString pasted;
        while (pasted.length() < c.limit) pasted += wxString::FromUTF8("Łódź");
        pasted.Truncate(c.limit - 1);
        pasted += wxUniChar(0x0344);
        std::string bytes;
        while (bytes.size() < c.limit) bytes += "?\xF3" "d?";
        bytes.resize(c.limit - 1);
        bytes += '?';
        Focus(c.edit);
        PasteInto(c.edit, pasted);
        EXPECT_EQ(FromCp1252(bytes), c.edit->GetValue());
        ASSERT_TRUE(keyboard->Type(wxT("x")));
        EXPECT_EQ(FromCp1252(bytes), c.edit->GetValue()) << "a key past the limit was taken";
        *c.shown = c.edit->GetValue();
        *c.bytes = bytes;
    }
    ExpectKeptEverywhere(row, rowBytes, name, nameBytes);
}

// A letter pasted as base letter and combining mark is the one letter:
// "ü" has a byte, "ź" has none and is one '?'. The caret stays after the
// pasted text, which is shorter now.
TEST_F(Cp1252EditTest, DecomposedPasteIsComposed)
{
    PasteBetweenTwoLetters(wxString::FromUTF8("Mu\xCC\x88ller z\xCC\x81"), wxString::FromUTF8("Müller ?"),
                           "M\xFCller ?");
}

// A paste too long for the edit, over all of its text: the edit keeps as
// much of the paste as the limit takes, never nothing, with the caret after
// it, and the pager gets what the edit shows.
TEST_F(Cp1252EditTest, LongPasteOverTheWholeTextKeepsItsStart)
{
    PasteOver(frame->WxEditT[0], wxT("Old message"), -1, -1, kFortyLetters);
    EXPECT_EQ(26, frame->WxEditT[0]->GetInsertionPoint());
    PasteOver(frame->WxEditPagername, wxT("Zindelbox"), -1, -1, kFortyLetters);
    EXPECT_EQ(14, frame->WxEditPagername->GetInsertionPoint());

    const wxString row = kFortyLetters.Left(26);
    const wxString name = kFortyLetters.Left(14);
    ExpectKeptEverywhere(row, row.ToStdString(), name, name.ToStdString());
    EXPECT_TRUE(Sent(">SetzeT:0 \x02" + row.ToStdString() + "\x03 Ende"));
    EXPECT_TRUE(Sent(">Setze Adresstext:" + name.ToStdString()));
}

// 20 letters over a part of the text: the rest of the text stays on both
// sides, and the paste fills the room up to the limit exactly.
TEST_F(Cp1252EditTest, PasteOverAPartFillsTheRoomLeft)
{
    const wxString twenty = kFortyLetters.Left(20);
    struct Case {
        wxTextCtrl* edit;
        wxString value;
        long from;
        long to;
        wxString shown;
    };
    const Case cases[] = {
        // 10 of 20 selected: room for 16 of the 20.
        {frame->WxEditT[0], wxT("ABCDEFGHIJKLMNOPQRST"), 5, 15, wxT("ABCDEabcdefghijklmnopPQRST")},
        // 4 of 10 selected: room for 8.
        {frame->WxEditPagername, wxT("ABCDEFGHIJ"), 2, 6, wxT("ABabcdefghGHIJ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit->GetName().ToStdString());
        PasteOver(c.edit, c.value, c.from, c.to, twenty);
        EXPECT_EQ(c.shown, c.edit->GetValue());
        const long pastedLength = static_cast<long>(c.shown.length() - (c.value.length() - (c.to - c.from)));
        EXPECT_EQ(c.from + pastedLength, c.edit->GetInsertionPoint());
    }
    ExpectKeptEverywhere(cases[0].shown, cases[0].shown.ToStdString(), cases[1].shown,
                         cases[1].shown.ToStdString());
}

// Each CR and each LF of a paste is a blank as soon as it shows, and the
// pager gets the line as shown. In the pager-name edit the blanks count
// towards its 14 like any character.
TEST_F(Cp1252EditTest, PastedLineEndsAreBlanks)
{
    struct Case {
        wxString pasted;
        std::string shown;
    };
    const Case rows[] = {
        {wxT("ab\ncd"), "ab cd"},
        {wxT("ab\r\ncd"), "ab  cd"},
        {wxT("ab\rcd"), "ab cd"},
        {wxT("\r\nab\n\ncd\r"), "  ab  cd "},
    };
    for (size_t row = 0; row < WXSIZEOF(rows); ++row) {
        SCOPED_TRACE(row + 1);
        Focus(frame->WxEditT[row]);
        PasteInto(frame->WxEditT[row], rows[row].pasted);
        EXPECT_EQ(wxString(rows[row].shown), frame->WxEditT[row]->GetValue());
    }
    const std::string name = "Line one  Line";
    Focus(frame->WxEditPagername);
    PasteInto(frame->WxEditPagername, wxT("Line one\r\nLine two"));
    EXPECT_EQ(wxString(name), frame->WxEditPagername->GetValue());

    WriteToPager();
    const sim::Memory& pager = sim::GetMemory();
    for (size_t row = 0; row < WXSIZEOF(rows); ++row) {
        SCOPED_TRACE(row + 1);
        EXPECT_EQ(rows[row].shown, pager.slots[row].text);
        EXPECT_TRUE(Sent(">SetzeT:" + std::to_string(row) + " \x02" + rows[row].shown + "\x03 Ende"));
    }
    EXPECT_EQ(name, pager.name);
    EXPECT_TRUE(Sent(">Setze Adresstext:" + name));
}

// A name read from the pager that is longer than 14 widens the pager-name
// edit's limit to its length: a paste over a part of it fills the room up
// to that length, not to 14.
TEST_F(Cp1252EditTest, PasteFillsAWidenedPagerNameLimit)
{
    const wxString longName = wxT("Kalvorin Pager Nord1");  // 20
    sim::GetMemory().name = longName.ToStdString();
    Click(frame->WxButtonPagerPc);
    ASSERT_EQ(longName, frame->WxEditPagername->GetValue());

    // "Pager" selected: room for 5 of the 40.
    PasteOver(frame->WxEditPagername, longName, 9, 14, kFortyLetters);
    const wxString shown = wxT("Kalvorin abcde Nord1");
    EXPECT_EQ(shown, frame->WxEditPagername->GetValue());
    EXPECT_EQ(14, frame->WxEditPagername->GetInsertionPoint());

    // The pager was read: no question before the write.
    wxTEST_DIALOG(Click(frame->WxButtonPcPager), ExpectBox(kSuccess, wxT("Success")));
    EXPECT_EQ(shown.ToStdString(), sim::GetMemory().name);
    EXPECT_TRUE(Sent(">Setze Adresstext:" + shown.ToStdString()));
}

// The cut counts the characters as they will stand: a letter pasted as base
// letter and combining mark is one, a character without a byte ("東") is
// one '?', and "€" and "–" keep their bytes. The uncomposed paste is 30
// characters long and the cut falls after the composed text's 26th.
TEST_F(Cp1252EditTest, LongPasteIsCutAsItWillStand)
{
    const wxString pasted = wxString::FromUTF8("Zu\xCC\x88rich 東京€12 – und mehr Text");
    const wxString row = wxString::FromUTF8("Zürich ??€12 – und mehr Te");
    const wxString name = wxString::FromUTF8("Zürich ??€12 –");
    PasteOver(frame->WxEditT[0], wxT("Old message"), -1, -1, pasted);
    PasteOver(frame->WxEditPagername, wxT("Zindelbox"), -1, -1, pasted);
    ExpectKeptEverywhere(row, "Z\xFCrich ??\x80" "12 \x96 und mehr Te", name, "Z\xFCrich ??\x80" "12 \x96");
}

// Paste from GTK's context menu, opened and used with the mouse: it is cut
// and blanked as Ctrl+V is.
TEST_F(Cp1252EditTest, ContextMenuPasteIsCutToFit)
{
    Mouse mouse;
    wxTextCtrl* edit = frame->WxEditT[0];
    Focus(edit, wxT("Old message"));
    edit->SetSelection(-1, -1);
    PasteWith(edit, wxT("ab\ncd") + kFortyLetters, [&] { return mouse.PasteFromContextMenu(edit); });
    const wxString shown = wxT("ab cd") + kFortyLetters.Left(21);
    EXPECT_EQ(shown, edit->GetValue());
    EXPECT_EQ(26, edit->GetInsertionPoint());

    WriteToPager();
    EXPECT_EQ(shown.ToStdString(), sim::GetMemory().slots[0].text);
}

// A middle click pastes through the toolkit, not the edit's paste handler:
// a text that would pass the limit is refused whole, as GTK refuses it. The
// edit keeps its text, nothing of it deleted and nothing of the click's
// added, and the pager gets that text. Each edit is one short of taking it.
TEST_F(Cp1252EditTest, MiddleClickPastTheLimitChangesNothing)
{
    const wxString clicked = wxT("ab\ncde");
    const wxString row = kFortyLetters.Left(21);
    const wxString name = wxT("Werkstatt");
    struct Case {
        wxTextCtrl* edit;
        wxString value;
    };
    Mouse mouse;
    for (const Case& c : {Case{frame->WxEditT[0], row}, Case{frame->WxEditPagername, name}}) {
        SCOPED_TRACE(c.edit->GetName().ToStdString());
        Focus(c.edit, c.value);
        PutOnClipboard(clicked, Selection::kPrimary);
        const Reported reported = InputWith(c.edit, [&] { return mouse.MiddleClick(c.edit); });
        EXPECT_EQ(1, reported.refusals);
        EXPECT_EQ(0, reported.changes);
        EXPECT_EQ(c.value, c.edit->GetValue());
    }

    ExpectWrittenAs(row.ToStdString(), name.ToStdString());
}

namespace {

// The user's ways of putting a text into an edit. A middle click and a drop
// go past the edit's paste handler: GTK inserts the text itself.
enum class Way { kCtrlV, kContextMenu, kMiddleClick, kDrop };

// A pasted text and what the edits show of it and the pager gets.
struct ControlText {
    const char* name;
    const char* pasted;
    const char* kept;
};

const ControlText kControlTexts[] = {
    {"LineFeed", "ab\ncd", "ab cd"},
    {"CrLf", "a\r\nb", "a  b"},
    // 0x02 and 0x03 frame a slot's text on its way to the pager.
    {"FrameEnd", "Tor\x03 Ende", "Tor  Ende"},
    {"Controls1And2", "X\x01Y\x02Z", "X Y Z"},
    {"Tab", "a\tb", "a\tb"},
};

std::string WayName(Way way)
{
    switch (way) {
    case Way::kCtrlV: return "CtrlV";
    case Way::kContextMenu: return "ContextMenu";
    case Way::kMiddleClick: return "MiddleClick";
    case Way::kDrop: return "Drop";
    }
    return "?";
}

void PrintTo(Way way, std::ostream* os) { *os << WayName(way); }
void PrintTo(const ControlText& text, std::ostream* os) { *os << text.name; }

}  // namespace

class Cp1252EditWayTest : public Cp1252EditTest, public ::testing::WithParamInterface<std::tuple<Way, ControlText>> {
protected:
    void TearDown() override
    {
        dragSource.reset();
        Cp1252EditTest::TearDown();
    }

    // `text` put into `edit`, which has the focus, by `way`.
    void PasteBy(Way way, wxTextCtrl* edit, const wxString& text)
    {
        Mouse mouse;
        switch (way) {
        case Way::kCtrlV:
            PasteInto(edit, text);
            break;
        case Way::kContextMenu:
            PasteWith(edit, text, [&] { return mouse.PasteFromContextMenu(edit); });
            break;
        case Way::kMiddleClick:
            PasteWith(edit, text, [&] { return mouse.MiddleClick(edit); }, Selection::kPrimary);
            break;
        case Way::kDrop:
            if (!dragSource) dragSource = std::make_unique<DragSource>(frame);
            EXPECT_EQ(1, InputWith(edit, [&] { return mouse.Drag(dragSource->Holding(text), edit); }).changes);
            break;
        }
    }

    std::unique_ptr<DragSource> dragSource;
};

// Put into an emptied row and the emptied pager name, each control
// character but Tab shows as a blank and reaches the pager as one, inside
// the slot command's frame.
TEST_P(Cp1252EditWayTest, ControlCharactersButTabAreBlanks)
{
    const Way way = std::get<0>(GetParam());
    const ControlText& text = std::get<1>(GetParam());
    const std::string kept = text.kept;
    for (wxTextCtrl* edit : {frame->WxEditT[0], frame->WxEditPagername}) {
        SCOPED_TRACE(edit->GetName().ToStdString());
        Focus(edit);
        PasteBy(way, edit, wxString(text.pasted));
        EXPECT_EQ(wxString(kept), edit->GetValue());
    }

    ExpectWrittenAs(kept, kept);
}

INSTANTIATE_TEST_SUITE_P(Ways, Cp1252EditWayTest,
                         ::testing::Combine(::testing::Values(Way::kCtrlV, Way::kContextMenu, Way::kMiddleClick,
                                                                              Way::kDrop),
                                            ::testing::ValuesIn(kControlTexts)),
                         [](const ::testing::TestParamInfo<std::tuple<Way, ControlText>>& info) {
                             return WayName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// Every byte a slot or the name can hold is shown as that byte's character
// and stored back unchanged: nothing the edits do to a value alters a
// Windows-1252 text.
class Cp1252TableTextTest : public GuiTest {};

TEST_F(Cp1252TableTextTest, EveryByteIsShownAndStoredUnchanged)
{
    MakeFrame();
    std::string all;
    for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
    for (int row = 0; row < kRowCount; ++row) {
        const std::string part = all.substr(std::min(all.size(), size_t(row) * kMaxTextLength), kMaxTextLength);
        std::memset(g_transmitters[row].text, 0, sizeof g_transmitters[row].text);
        std::memcpy(g_transmitters[row].text, part.data(), part.size());
    }
    g_addressText = FromCp1252(all.substr(0x7F, 0x21));  // 0x80..0xA0
    frame->RefreshTransmitterPage();
    frame->ShowPagerName();

    for (int row = 0; row < kRowCount; ++row)
        EXPECT_EQ(FromCp1252(std::string(g_transmitters[row].text)), frame->WxEditT[row]->GetValue())
            << "row " << row + 1;
    EXPECT_EQ(g_addressText, frame->WxEditPagername->GetValue());

    const wxString name = g_addressText;
    frame->StoreEditsToTable();
    std::string stored;
    for (int row = 0; row < kRowCount; ++row) stored += g_transmitters[row].text;
    EXPECT_EQ(all, stored);
    EXPECT_EQ(name, g_addressText);
}

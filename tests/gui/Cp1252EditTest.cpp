// The message edits and the pager-name edit hold only what Windows-1252 can
// store, however a character comes: typed on the display's keyboard or
// pasted with Ctrl+V. What an edit shows is what the table, a page switch
// and the pager then hold.
#include "tests/support/GuiTest.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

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

void PutOnClipboard(const wxString& text)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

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
        PutOnClipboard(clipboard);
        int changes = 0;
        auto count = [&changes](wxCommandEvent& event) {
            ++changes;
            event.Skip();
        };
        edit->Bind(wxEVT_TEXT, count);
        const bool pressed = keyboard->Paste();
        const bool pasted = pressed && RunLoopUntil([&changes] { return changes > 0; });
        edit->Unbind(wxEVT_TEXT, count);
        ASSERT_TRUE(pasted) << "nothing was pasted";
        EXPECT_EQ(1, changes);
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

        wxTEST_DIALOG(Click(frame->WxButtonPcPager), ExpectBox(kOverwriteQuestion, wxT("Notice"), wxID_YES),
                      ExpectBox(kSuccess, wxT("Success")));
        const sim::Memory& pager = sim::GetMemory();
        EXPECT_EQ(rowBytes, pager.slots[0].text);
        EXPECT_EQ(nameBytes, pager.name);
        EXPECT_EQ(frame->WxEditT[0]->GetValue(), FromCp1252(pager.slots[0].text));
        EXPECT_EQ(frame->WxEditPagername->GetValue(), FromCp1252(pager.name));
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

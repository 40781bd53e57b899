// The window through the keyboard alone: Tab and Shift+Tab pressed on the
// display as the user presses them, and the control that has the focus
// after each press.
#include "tests/support/GuiTest.h"

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <wx/weakref.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/State.h"
#include "tests/support/RealDialog.h"

namespace {

std::string NameOf(const wxWindow* window)
{
    return window ? std::string(window->GetName().utf8_str()) : std::string("(nothing)");
}

void CollectWindows(wxWindow* parent, std::vector<wxWindow*>& out)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel()) continue;
        out.push_back(child);
        CollectWindows(child, out);
    }
}

int Depth(const wxWindow* window)
{
    int depth = 0;
    for (; window; window = window->GetParent()) ++depth;
    return depth;
}

// The window that holds the keyboard focus as GTK has it: the innermost
// one whose widget is, or holds, GTK's focus widget. (wx names no window
// while a choice has the focus, as GTK gives it to a button inside.)
wxWindow* FocusedWindow(KalvorinFrm* frame)
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(frame->GetHandle()));
    if (!focus) return nullptr;
    std::vector<wxWindow*> windows = {frame};
    CollectWindows(frame, windows);
    wxWindow* found = nullptr;
    for (wxWindow* window : windows) {
        auto* widget = static_cast<GtkWidget*>(window->GetHandle());
        const bool holds = widget == focus || gtk_widget_is_ancestor(focus, widget);
        if (holds && (!found || Depth(window) > Depth(found))) found = window;
    }
    return found;
}

// Every control the user can work with, whatever its state, in the order
// in which the layout creates them: the settings, the data handling, the
// transmitter rows (message edits 1 to 16, then the rest of the panel), the
// Bootloader button, the connection.
std::vector<wxWindow*> InputControlsInCreationOrder(KalvorinFrm* f)
{
    std::vector<wxWindow*> controls = {f->WxEditPagername,       f->WxCheckBoxBatteriespannung,
                                       f->WxCheckBoxVibrationsmotor, f->WxCheckBoxLEDS,
                                       f->WxCheckBoxLadeEmpfang, f->WxCheckBoxAnbleiben,
                                       f->WxChoiceSummer,        f->WxChoiceSprache,
                                       f->WxButtonPagerPc,       f->WxButtonPcPager,
                                       f->WxButtonOeffnen,       f->WxButtonSpeichern};
    for (wxTextCtrl* edit : f->WxEditT) controls.push_back(edit);
    for (wxTextCtrl* status : f->WxEditID) controls.push_back(status);
    for (wxButton* learn : f->WxButtonL) controls.push_back(learn);
    for (wxButton* erase : f->WxButtonE) controls.push_back(erase);
    controls.insert(controls.end(), {f->WxRadioButton1B16, f->WxRadioButton17B32, f->WxRadioButton33B48,
                                     f->WxRadioButton49B64, f->WxButtonBootloader, f->WxRadioButtonVerbindung});
    return controls;
}

bool Usable(const wxWindow* window) { return window->IsShownOnScreen() && window->IsEnabled(); }

// The controls of the window that take input and that the user can see and
// use now, found by their kind (the logs are not on the screen).
std::set<std::string> UsableInputControls(KalvorinFrm* frame)
{
    std::vector<wxWindow*> windows;
    CollectWindows(frame, windows);
    std::set<std::string> names;
    for (wxWindow* w : windows) {
        const bool input = dynamic_cast<wxTextCtrl*>(w) || dynamic_cast<wxCheckBox*>(w) ||
                           dynamic_cast<wxChoice*>(w) || dynamic_cast<wxButton*>(w) ||
                           dynamic_cast<wxRadioButton*>(w);
        if (input && Usable(w)) names.insert(NameOf(w));
    }
    return names;
}

// Presses Tab, or Shift+Tab, on the display and waits until the window has
// had the key's release: GTK has moved the focus by then.
class TabKey {
public:
    explicit TabKey(KalvorinFrm* frame) : m_widget(static_cast<GtkWidget*>(frame->GetHandle()))
    {
        m_handler = g_signal_connect(m_widget, "key-release-event", G_CALLBACK(&TabKey::OnRelease), this);
    }
    ~TabKey() { g_signal_handler_disconnect(m_widget, m_handler); }
    TabKey(const TabKey&) = delete;
    TabKey& operator=(const TabKey&) = delete;

    bool Press(bool backwards)
    {
        const int before = m_releases;
        m_keyboard.Char(WXK_TAB, backwards ? wxMOD_SHIFT : wxMOD_NONE);
        const bool released = RunLoopUntil([&] { return m_releases != before; });
        wxTheApp->ProcessPendingEvents();
        return released;
    }

private:
    static gboolean OnRelease(GtkWidget*, GdkEventKey* event, gpointer self)
    {
        if (event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_ISO_Left_Tab)
            ++static_cast<TabKey*>(self)->m_releases;
        return FALSE;
    }

    GtkWidget* m_widget;
    gulong m_handler = 0;
    int m_releases = 0;
    wxUIActionSimulator m_keyboard;
};

enum class State { kConnected, kConnectedBootloaderPageTwo, kNotConnected };

const wxString kOverwriteQuestion =
    wxT("No data has been entered yet. Are you sure you want to overwrite the pager's memory?");

// A transfer as the keyboard starts it: its button, which has the focus,
// the key pressed, the first command of a run, and the box that ends a run
// that went well (none for "Pager -> PC").
struct KeyedTransfer {
    wxButton* KalvorinFrm::*button;
    int key;
    std::string firstCommand;
    const wxChar* successBox;
};

const KeyedTransfer kPagerToPcBySpace{&KalvorinFrm::WxButtonPagerPc, WXK_SPACE, ">LeseT:0", nullptr};
const KeyedTransfer kPcToPagerByEnter{&KalvorinFrm::WxButtonPcPager, WXK_RETURN, ">SetzeT:0 ",
                                      wxT("Data transfer successful.")};

enum class Ending { kWell, kLinkLost };

// Who answers the closing box: the harness, unseen, or the user on a box
// that GTK really shows and closes (Escape).
enum class BoxBy { kHarness, kGtk };

// How many commands the pager got that begin with `prefix`.
int CommandsStartingWith(const std::string& prefix)
{
    int count = 0;
    for (const std::string& command : sim::Commands())
        if (command.compare(0, prefix.size(), prefix) == 0) ++count;
    return count;
}

// Unplugs the pager as the `n`th command from now reaches it.
void UnplugAtCommand(int n)
{
    // The simulated pager calls a copy of the hook: count outside it.
    static int seen;
    seen = 0;
    sim::SetOnCommand([n](const std::string&) {
        if (++seen == n) sim::Unplug();
    });
}

// What takes the focus from a control during a run.
enum class Loss { kDisabled, kHidden, kDestroyed, kWindowClosed };

}  // namespace

// Keyboard focus belongs to the display, which a window shown by another
// test process takes away: ctest runs these alone.
class KeyboardFocusTest : public GuiTest {
protected:
    // From row 1's message edit, Tab (or Shift+Tab) until the focus is back
    // there, but no more presses than there are controls and two: the
    // focused window after each press.
    std::vector<std::string> Walk(TabKey& key, bool backwards)
    {
        frame->WxEditT[0]->SetFocus();
        Flush();
        EXPECT_EQ(frame->WxEditT[0], FocusedWindow(frame)) << "the walk does not start in row 1";
        const size_t limit = InputControlsInCreationOrder(frame).size() + 2;
        std::vector<std::string> walk;
        while (walk.size() < limit) {
            if (!key.Press(backwards)) {
                ADD_FAILURE() << "the window never had the key";
                break;
            }
            walk.push_back(NameOf(FocusedWindow(frame)));
            if (walk.back() == "WxEditT1") break;
        }
        return walk;
    }

    // Tab visits every control that can be seen and used, once each, in the
    // layout's order, never a log, a hidden or a disabled control, and comes
    // back round to row 1; Shift+Tab goes the same way backwards.
    void ExpectTabCycle(State state)
    {
        g_showBootloader = state == State::kConnectedBootloaderPageTwo ? 1 : 0;
        if (state == State::kNotConnected)
            MakeFrame();
        else
            MakeConnectedFrame();
        if (state == State::kConnectedBootloaderPageTwo) Click(frame->WxRadioButton17B32);
        if (!ShowWithFocus()) GTEST_SKIP() << "the display gives no focus";

        // The cycle the layout gives, beginning after row 1.
        std::vector<std::string> cycle;
        std::vector<std::string> unusable;
        for (wxWindow* control : InputControlsInCreationOrder(frame))
            (Usable(control) ? cycle : unusable).push_back(NameOf(control));
        ASSERT_EQ(std::set<std::string>(cycle.begin(), cycle.end()), UsableInputControls(frame))
            << "the list of controls misses one";
        const auto rowOne = std::find(cycle.begin(), cycle.end(), "WxEditT1");
        ASSERT_NE(cycle.end(), rowOne);
        std::rotate(cycle.begin(), rowOne + 1, cycle.end());
        std::vector<std::string> reverse(cycle.rbegin() + 1, cycle.rend());
        reverse.push_back("WxEditT1");

        TabKey key(frame);
        const std::vector<std::string> forward = Walk(key, false);
        EXPECT_EQ(cycle, forward) << "Tab";
        const std::vector<std::string> backward = Walk(key, true);
        EXPECT_EQ(reverse, backward) << "Shift+Tab";

        for (const std::vector<std::string>* walk : {&forward, &backward}) {
            for (const std::string& name : *walk) {
                EXPECT_EQ(std::string::npos, name.find("WxRichText")) << "the focus went into a log";
                EXPECT_EQ(unusable.end(), std::find(unusable.begin(), unusable.end(), name))
                    << name << " is hidden or disabled";
            }
        }
    }

    void TearDown() override
    {
        sim::SetOnCommand(nullptr);
        GuiTest::TearDown();
    }

    // False when GTK gives the keys elsewhere.
    bool ExpectFocusOn(wxWindow* control)
    {
        EXPECT_EQ(NameOf(control), NameOf(wxWindow::FindFocus())) << "as wx has it";
        EXPECT_EQ(NameOf(control), NameOf(FocusedWindow(frame))) << "as GTK has it";
        return FocusedWindow(frame) == control;
    }

    // Presses the transfer's key on the display and lets the event loop run
    // the transfer that the press starts until it has ended. Its boxes are
    // answered: Yes to the overwrite question if it comes, OK to the closing
    // box `box` (empty: the run shows none).
    void PressAndRun(const KeyedTransfer& t, const wxString& box, BoxBy by)
    {
        wxButton* button = frame->*t.button;
        const bool asks = button == frame->WxButtonPcPager && g_dataEntered == 0;
        const wxString caption = box == kDataTransferError ? wxT("Error") : wxT("Success");
        int presses = 0;
        auto pressed = [&presses](wxCommandEvent& event) {
            ++presses;
            event.Skip();
        };
        button->Bind(wxEVT_BUTTON, pressed);
        // The key goes to the display: the loop, not this action, dispatches
        // it and runs the handler, whose yields are then the loop's.
        auto run = [&] {
            RunInEventLoopUntil([&] { wxUIActionSimulator().Char(t.key); }, [&] { return presses > 0; });
        };
        if (by == BoxBy::kGtk) {
            ASSERT_FALSE(asks) << "Escape would answer the question No";
            RealMessageBox real(Dismissal::kEscapeKey);
            run();
            EXPECT_EQ(std::string(box.utf8_str()), real.Text());
            EXPECT_TRUE(real.Dismissed());
        } else if (asks) {
            wxTEST_DIALOG(run(), ExpectBox(kOverwriteQuestion, wxT("Notice"), wxID_YES), ExpectBox(box, caption));
        } else if (!box.empty()) {
            wxTEST_DIALOG(run(), ExpectBox(box, caption));
        } else {
            run();
        }
        button->Unbind(wxEVT_BUTTON, pressed);

        EXPECT_EQ(1, presses) << "the key did not press the button once";
        EXPECT_EQ(0, frame->WxGaugeDaten->GetValue()) << "the run has not ended";
        EXPECT_TRUE(frame->tmrPoll->IsRunning()) << "the run has not ended";
    }

    // The button pressed by its key has the focus again after the run and
    // its closing box, so the same key starts the next run.
    void ExpectFocusKeptForTheNextRun(const KeyedTransfer& t, Ending ending, BoxBy by)
    {
        MakeConnectedFrame();
        ASSERT_TRUE(ShowWithFocus()) << "the display gives no focus";
        // Escape cannot answer the overwrite question Yes: as after a read,
        // there is none.
        if (by == BoxBy::kGtk) g_dataEntered = 1;
        wxButton* button = frame->*t.button;
        button->SetFocus();
        Flush();
        ASSERT_EQ(button, FocusedWindow(frame));
        sim::ClearRecord();

        const bool lost = ending == Ending::kLinkLost;
        const wxString box = lost ? kDataTransferError : wxString(t.successBox ? t.successBox : wxT(""));
        if (lost) UnplugAtCommand(10);
        PressAndRun(t, box, by);
        EXPECT_EQ(1, CommandsStartingWith(t.firstCommand));
        // A key pressed without the focus on the button would go nowhere.
        if (!ExpectFocusOn(button)) return;

        // Without a pager the second run fails at once: its box shows it ran.
        PressAndRun(t, box, by);
        EXPECT_EQ(lost ? 1 : 2, CommandsStartingWith(t.firstCommand));
        ExpectFocusOn(button);
    }

    // The control that had the focus when a run began can no longer take it
    // at the end: the run leaves the focus as GTK left it.
    void ExpectFocusLeftAlone(Loss loss)
    {
        MakeConnectedFrame();
        ASSERT_TRUE(ShowWithFocus()) << "the display gives no focus";
        // The loss of the link disables the connection's radio button; no
        // control of the window is hidden or destroyed during a run, so a
        // button of the test's own stands in for one.
        wxWindow* holder = frame->WxButtonPagerPc;
        if (loss == Loss::kDisabled)
            holder = frame->WxRadioButtonVerbindung;
        else if (loss != Loss::kWindowClosed)
            holder = new wxButton(frame, wxID_ANY, wxT("Extra"), wxPoint(140, 564), wxSize(75, 25));
        const wxWeakRef<wxWindow> held(holder);
        const wxWeakRef<KalvorinFrm> alive(frame);
        Repaint();
        holder->SetFocus();
        Flush();
        ASSERT_EQ(holder, FocusedWindow(frame));

        sim::SetOnCommand([&](const std::string&) {
            if (CommandsStartingWith(">LeseA:") != 5) return;
            sim::SetOnCommand(nullptr);
            switch (loss) {
            case Loss::kDisabled: sim::Unplug(); break;
            case Loss::kHidden: holder->Hide(); break;
            case Loss::kDestroyed: holder->Destroy(); break;
            case Loss::kWindowClosed: CloseWindow(); break;
            }
        });
        auto run = [&] { RunInEventLoop([&] { Click(frame->WxButtonPagerPc); }); };
        if (loss == Loss::kDisabled) {
            wxTEST_DIALOG(run(), ExpectBox(kDataTransferError));
        } else {
            run();
        }

        if (loss == Loss::kWindowClosed) {
            // The loop has run the deletion that the run's end left pending.
            Flush();
            EXPECT_FALSE(alive);
            frame = nullptr;
            return;
        }
        EXPECT_TRUE(frame->WxButtonPagerPc->IsEnabled()) << "the run has not ended";
        EXPECT_EQ(loss == Loss::kDestroyed, !held);
        EXPECT_EQ(nullptr, FocusedWindow(frame)) << NameOf(FocusedWindow(frame));
        EXPECT_EQ(nullptr, wxWindow::FindFocus()) << NameOf(wxWindow::FindFocus());
    }
};

// Everything on: all settings, both transfer and both file buttons, four
// page buttons, the connection.
TEST_F(KeyboardFocusTest, TabCyclesThroughEveryUsableControlConnected)
{
    ExpectTabCycle(State::kConnected);
}

// A page button that is not checked is a stop of its own; the Bootloader
// button comes between the rows and the connection.
TEST_F(KeyboardFocusTest, TabCyclesThroughEveryUsableControlWithBootloaderOnPageTwo)
{
    ExpectTabCycle(State::kConnectedBootloaderPageTwo);
}

// Settings, files, transfers and the connection are off: only the rows and
// two page buttons are left.
TEST_F(KeyboardFocusTest, TabCyclesThroughEveryUsableControlNotConnected)
{
    ExpectTabCycle(State::kNotConnected);
}

// The logs lie out of sight: neither the program nor a click gives them the
// focus, which stays where it was.
TEST_F(KeyboardFocusTest, LogsNeverTakeTheFocus)
{
    MakeConnectedFrame();
    if (!ShowWithFocus()) GTEST_SKIP() << "the display gives no focus";
    frame->WxEditT[0]->SetFocus();
    Flush();
    ASSERT_EQ(frame->WxEditT[0], FocusedWindow(frame));

    for (wxRichTextCtrl* log : {frame->WxRichTextTX, frame->WxRichTextRX}) {
        SCOPED_TRACE(NameOf(log));
        log->SetFocus();
        Flush();
        EXPECT_EQ(frame->WxEditT[0], FocusedWindow(frame));
        EXPECT_EQ(frame->WxEditT[0], wxWindow::FindFocus());

        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent click(type);
            click.SetPosition(wxPoint(10, 10));
            click.SetEventObject(log);
            log->GetEventHandler()->ProcessEvent(click);
        }
        Repaint();
        EXPECT_EQ(frame->WxEditT[0], FocusedWindow(frame));
        EXPECT_EQ(frame->WxEditT[0], wxWindow::FindFocus());
    }
}

// Tab across the message edits created bottom up, where the display gives
// the window the focus.
TEST_F(KeyboardFocusTest, TabGoesDownTheMessageEditsAcrossRowTen)
{
    MakeFrame();
    frame->Show();
    frame->Raise();
    for (int i = 0; i < 10; ++i) {
        Flush();
        wxYield();
    }
    for (int from : {9, 14}) {
        frame->WxEditT[from]->SetFocus();
        Flush();
        if (wxWindow::FindFocus() != frame->WxEditT[from]) GTEST_SKIP() << "the display gives no focus";
        frame->WxEditT[from]->Navigate();
        Flush();
        EXPECT_EQ(frame->WxEditT[from + 1], wxWindow::FindFocus()) << "Tab from row " << from + 1;
    }
}

// Typing starts in row 1, where the Tab order of the rows begins.
TEST_F(KeyboardFocusTest, StartsOnRowOnesMessageEdit)
{
    MakeFrame();
    EXPECT_EQ(frame->WxEditT[0], wxWindow::FindFocus()) << "asked for last during construction";
    ShowOnScreen();
    for (int i = 0; i < 100 && !frame->IsActive(); ++i) {
        Repaint();
    }
    if (!frame->IsActive()) GTEST_SKIP() << "the display gives no focus";
    EXPECT_EQ(frame->WxEditT[0], wxWindow::FindFocus());
    frame->WxEditT[0]->Navigate();
    Flush();
    EXPECT_EQ(frame->WxEditT[1], wxWindow::FindFocus()) << "Tab from row 1";
}

// A keyboard user keeps their place: the transfer button that Space or
// Enter pressed has the focus after the run and after its closing box, and
// the same key runs again. The end of a run enables the buttons even when
// the link was lost in it, so this holds after the link-error box too. A
// box that GTK really shows hands the window its focus back as it closes,
// before the run ends: with such a box the focus given back at the end must
// still be there.
TEST_F(KeyboardFocusTest, SpaceRunsPagerToPcAgainAfterItsRun)
{
    ExpectFocusKeptForTheNextRun(kPagerToPcBySpace, Ending::kWell, BoxBy::kHarness);
}

TEST_F(KeyboardFocusTest, EnterRunsPcToPagerAgainAfterItsSuccessBox)
{
    ExpectFocusKeptForTheNextRun(kPcToPagerByEnter, Ending::kWell, BoxBy::kHarness);
}

TEST_F(KeyboardFocusTest, EnterRunsPcToPagerAgainAfterASuccessBoxShownByGtk)
{
    ExpectFocusKeptForTheNextRun(kPcToPagerByEnter, Ending::kWell, BoxBy::kGtk);
}

TEST_F(KeyboardFocusTest, SpaceRunsPagerToPcAgainAfterItsLinkErrorBox)
{
    ExpectFocusKeptForTheNextRun(kPagerToPcBySpace, Ending::kLinkLost, BoxBy::kHarness);
}

TEST_F(KeyboardFocusTest, SpaceRunsPagerToPcAgainAfterALinkErrorBoxShownByGtk)
{
    ExpectFocusKeptForTheNextRun(kPagerToPcBySpace, Ending::kLinkLost, BoxBy::kGtk);
}

TEST_F(KeyboardFocusTest, EnterRunsPcToPagerAgainAfterItsLinkErrorBox)
{
    ExpectFocusKeptForTheNextRun(kPcToPagerByEnter, Ending::kLinkLost, BoxBy::kHarness);
}

// A control that the run left disabled, hidden or destroyed does not get the
// focus back, and neither does anything once the window is closing.
TEST_F(KeyboardFocusTest, FocusStaysAwayFromAControlDisabledDuringTheRun)
{
    ExpectFocusLeftAlone(Loss::kDisabled);
}

TEST_F(KeyboardFocusTest, FocusStaysAwayFromAControlHiddenDuringTheRun)
{
    ExpectFocusLeftAlone(Loss::kHidden);
}

TEST_F(KeyboardFocusTest, FocusStaysAwayFromAControlDestroyedDuringTheRun)
{
    ExpectFocusLeftAlone(Loss::kDestroyed);
}

TEST_F(KeyboardFocusTest, FocusIsLeftAloneWhenTheWindowClosesDuringTheRun)
{
    ExpectFocusLeftAlone(Loss::kWindowClosed);
}


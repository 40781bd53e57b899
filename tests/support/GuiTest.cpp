/*
 * Helpers for tests that drive the real KalvorinFrm window against the simulated pager. They
 * compare pager memory with the window and the tool's globals, make per-test temp folders, answer
 * expected dialogs, and send clicks, choices and timer ticks straight to event handlers. SetUp
 * resets the simulator, and TearDown destroys any frame a test built, then flushes so the deletion
 * is done before the next test. RunInEventLoopUntil runs an action inside a nested wxGUIEventLoop
 * that fails the test on a yield inside a yield, and a polling LoopEnder timer ends that loop once
 * the condition holds or after kNeverHappensMs.
 */
#include "tests/support/GuiTest.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/time.h>
#include <wx/utils.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>

#include "app/KalvorinFrmApp.h"
#include "data/Cp1252.h"
#include "data/SettingsBits.h"
#include "data/State.h"
#include "tests/support/FileChooser.h"

void ExpectSameSlots(const sim::Memory& want, const sim::Memory& got)
{
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        EXPECT_EQ(want.slots[slot].text, got.slots[slot].text) << "slot " << slot;
        // Addresses are raw 16-byte fields compared with memcmp, so every byte counts, not only
        // those before a zero.
        EXPECT_EQ(0, std::memcmp(want.slots[slot].address, got.slots[slot].address, 16)) << "slot " << slot;
        EXPECT_EQ(want.slots[slot].type, got.slots[slot].type) << "slot " << slot;
    }
}

void ExpectSameSettings(const sim::Memory& want, const sim::Memory& got)
{
    EXPECT_EQ(want.name, got.name);
    EXPECT_EQ(want.debug, got.debug);
    EXPECT_EQ(want.eVibration, got.eVibration);
    EXPECT_EQ(want.konfiguration, got.konfiguration);
    EXPECT_EQ(want.sprache, got.sprache);
}

void ExpectSamePagerData(const sim::Memory& want, const sim::Memory& got)
{
    ExpectSameSlots(want, got);
    ExpectSameSettings(want, got);
}

void ExpectTableHolds(const sim::Memory& pager)
{
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        const TransmitterRecord& record = g_transmitters[slot];
        // The record's text is a C string, so only the characters before its first NUL take part
        // in the comparison.
        EXPECT_EQ(pager.slots[slot].text, std::string(record.text)) << "slot " << slot;
        EXPECT_EQ(0, std::memcmp(pager.slots[slot].address, record.address, 16)) << "slot " << slot;
        EXPECT_EQ(pager.slots[slot].type, record.type) << "slot " << slot;
    }
}

void ExpectWindowShows(const sim::Memory& pager, const KalvorinFrm* frame)
{
    // The pager holds the name in CP1252 bytes; it must match both the global text and the edit
    // field once converted.
    EXPECT_EQ(FromCp1252(pager.name), g_addressText);
    EXPECT_EQ(g_addressText, frame->WxEditPagername->GetValue());
    // Only bit 0 of the debug byte drives the battery-voltage check box.
    EXPECT_EQ((pager.debug & 1) != 0, frame->WxCheckBoxBatteriespannung->GetValue());
    EXPECT_EQ(pager.eVibration, g_eVibration);
    EXPECT_EQ((pager.eVibration & kBitVibration) != 0, frame->WxCheckBoxVibrationsmotor->GetValue());
    EXPECT_EQ((pager.eVibration & kBitLeds) != 0, frame->WxCheckBoxLEDS->GetValue());
    if (g_firmwareVersion > 19) {
        // The loud bit wins over the silent one; with neither bit set, the expected choice is off.
        const int buzzer = (pager.eVibration & kBitBuzzerLoud)     ? kBuzzerLoud
                           : (pager.eVibration & kBitBuzzerSilent) ? kBuzzerSilent
                                                                   : kBuzzerOff;
        EXPECT_EQ(buzzer, frame->WxChoiceSummer->GetSelection());
    }
    EXPECT_EQ((pager.konfiguration & kBitReceiveWhileCharging) != 0, frame->WxCheckBoxLadeEmpfang->GetValue());
    EXPECT_EQ((pager.konfiguration & kBitStayOnAfterCharging) != 0, frame->WxCheckBoxAnbleiben->GetValue());
    // Any nonzero language byte maps to choice item 1, and zero maps to item 0.
    EXPECT_EQ(pager.sprache != 0 ? 1 : 0, frame->WxChoiceSprache->GetSelection());
}

std::string TempFolder()
{
    // Plain storage, so the exit handler never sees a destroyed string.
    static char root[32];
    // The root is made once per process, and the atexit handler removes the whole tree, every
    // subfolder included.
    static const bool made = [] {
        std::snprintf(root, sizeof root, "/tmp/kalvorin-test-XXXXXX");
        if (!mkdtemp(root)) return false;
        std::atexit([] { std::filesystem::remove_all(root); });
        return true;
    }();
    if (!made) return std::string();
    char folder[64];
    // The root template is 25 characters, so root plus "/XXXXXX" is 32 and fits in 64; each call
    // makes a fresh subfolder under the one root.
    std::snprintf(folder, sizeof folder, "%s/XXXXXX", root);
    return mkdtemp(folder) ? std::string(folder) : std::string();
}

wxString TempPagPath()
{
    const std::string folder = TempFolder();
    return folder.empty() ? wxString() : wxString::FromUTF8(folder) + wxT("/data.pag");
}

const wxString kDataTransferError = wxT("Data transfer error");
const wxString kLongLossNotice = wxT(
    "The last connected pager does not answer. An attempt is made to establish a new connection.");

int ExpectBox::OnInvoked(wxMessageDialog* dialog) const
{
    EXPECT_EQ(m_text, dialog->GetMessage());
    EXPECT_EQ(m_caption, dialog->GetCaption());
    if (m_whileShown) m_whileShown();
    return m_answer;
}

int ExpectFile::OnInvoked(wxFileDialog* dialog) const
{
    // A cancelled dialog gets no path and does not run the while-shown action.
    if (m_id != wxID_OK) return m_id;
    GiveFileDialogPath(dialog, m_path);
    if (m_whileShown) m_whileShown();
    return m_id;
}

void GuiTest::SetUp()
{
    sim::Reset();
}

void GuiTest::TearDown()
{
    // A frame already closing is left to its own close path; Flush then lets wx delete windows
    // whose destruction is pending.
    if (frame && !frame->IsClosing()) frame->Destroy();
    frame = nullptr;
    Flush();
}

KalvorinFrm* GuiTest::MakeFrame()
{
    frame = new KalvorinFrm(nullptr);
    return frame;
}

KalvorinFrm* GuiTest::MakeConnectedFrame()
{
    sim::Plug();
    return MakeFrame();
}

KalvorinFrm* GuiTest::StartProgram()
{
    // The qualified call skips virtual dispatch, so the program's own OnInit runs even when
    // wxTheApp's class overrides it.
    EXPECT_TRUE(static_cast<KalvorinFrmApp*>(wxTheApp)->KalvorinFrmApp::OnInit());
    frame = dynamic_cast<KalvorinFrm*>(wxTheApp->GetTopWindow());
    EXPECT_NE(nullptr, frame);
    return frame;
}

void GuiTest::Tick(wxTimer* timer, int times)
{
    for (int i = 0; i < times; ++i) {
        wxTimerEvent event(*timer);
        // The event goes to the frame's handler, where the program binds its timer handlers, not
        // to the timer itself.
        frame->GetEventHandler()->ProcessEvent(event);
    }
}

void GuiTest::HoldTimer(wxTimer* timer)
{
    // Restarting with a 24-hour interval keeps IsRunning true while the real timer never fires
    // within a test.
    timer->Start(24 * 3600 * 1000);
}

void GuiTest::Click(wxWindow* control)
{
    wxEventType type = wxEVT_BUTTON;
    int value = 0;
    if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
        // The box is toggled before the event is built, so the event carries the new state, as the
        // toolkit's own event does.
        box->SetValue(!box->GetValue());
        type = wxEVT_CHECKBOX;
        value = box->GetValue() ? 1 : 0;
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(true);
        type = wxEVT_RADIOBUTTON;
        value = 1;
    }
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    control->GetEventHandler()->ProcessEvent(event);
}

void GuiTest::Choose(wxChoice* choice, int item)
{
    choice->SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(item);
    choice->GetEventHandler()->ProcessEvent(event);
}

void GuiTest::CloseWindow()
{
    frame->Close();
}

void GuiTest::ExpectClosedThenDestroyed(const wxWeakRef<KalvorinFrm>& alive)
{
    // ASSERT stops here so that frame is not dereferenced once the window is already gone.
    ASSERT_TRUE(alive) << "the window was deleted while its handler still ran";
    EXPECT_TRUE(frame->IsClosing());
    EXPECT_FALSE(frame->IsShown());
    EXPECT_FALSE(sim::HandleOpen());
    EXPECT_FALSE(frame->tmrPoll->IsRunning());
    EXPECT_FALSE(frame->tmrReconnect->IsRunning());
    EXPECT_FALSE(frame->tmrLearn->IsRunning());
    Flush();
    EXPECT_FALSE(alive) << "the window was not destroyed";
    frame = nullptr;
}

void GuiTest::Flush()
{
    // Three rounds, because handlers and idle work of one round may queue more events or more
    // deletions.
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

namespace {

// How long the loop waits for something before it says that it never
// happens: a bound for a display that never delivers, not for a slow machine.
constexpr long kNeverHappensMs = 60000;

// The program's event loop with one check more. A handler that yields and
// is started from another handler's yield yields inside that yield: the
// first run stands still, half done, while the second runs through. The
// toolkit lets that pass silently, so the loop reports it.
class NestedYieldCheckingLoop : public wxGUIEventLoop {
public:
    bool YieldFor(long eventsToProcess) override
    {
        // IsYielding being true on entry means this yield runs inside another one.
        if (IsYielding()) ADD_FAILURE() << "wxYield called inside a yield";
        return wxGUIEventLoop::YieldFor(eventsToProcess);
    }
};

// Looks at the condition every few milliseconds and ends the loop once it
// holds, or once it has not held for long enough to say it never will.
class LoopEnder : public wxTimer {
public:
    LoopEnder(wxEventLoopBase& loop, const std::function<bool()>& done) : m_loop(loop), m_done(done) {}

    bool TimedOut() const { return m_timedOut; }

    void Notify() override
    {
        const bool done = m_done();
        // The timeout counts from the ender's construction, so it includes the time the action
        // took; it can be true only while the condition still fails.
        m_timedOut = !done && wxGetLocalTimeMillis() - m_start > kNeverHappensMs;
        if (!done && !m_timedOut) return;
        Stop();
        // Inside a handler's yield this only marks the loop: it ends once
        // that handler has returned.
        m_loop.Exit();
    }

private:
    wxEventLoopBase& m_loop;
    // A reference to the caller's function, which must outlive the ender; in RunInEventLoopUntil
    // both live in the same frame.
    const std::function<bool()>& m_done;
    const wxLongLong m_start = wxGetLocalTimeMillis();
    bool m_timedOut = false;
};

}  // namespace

void GuiTest::RunInEventLoop(const std::function<void()>& action)
{
    RunInEventLoopUntil(action, [] { return true; });
}

void GuiTest::RunInEventLoopUntil(const std::function<void()>& action, const std::function<bool()>& done)
{
    NestedYieldCheckingLoop loop;
    LoopEnder ender(loop, done);
    bool ran = false;
    // CallAfter queues the action, so it runs only once loop.Run has started dispatching.
    wxTheApp->CallAfter([&] {
        action();
        ran = true;
        // If the condition already holds, the loop ends at once; otherwise the ender checks it
        // every 5 ms.
        if (done())
            loop.Exit();
        else
            ender.Start(5);
    });
    loop.Run();
    ender.Stop();
    EXPECT_TRUE(ran) << "the event loop ended before the action returned";
    EXPECT_FALSE(ender.TimedOut()) << "what the loop was run for never happened";
}

void GuiTest::ShowOnScreen()
{
    frame->Show();
    frame->Raise();
    Repaint();
}

bool GuiTest::ShowWithFocus()
{
    ShowOnScreen();
    for (int i = 0; i < 100 && !frame->IsActive(); ++i) Repaint();
    return frame->IsActive();
}

void GuiTest::Repaint()
{
    int paints = 0;
    // Skip lets the frame's own paint handler run as well; the counter only notes that a paint
    // came.
    auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    frame->Bind(wxEVT_PAINT, count);
    frame->Refresh();
    const bool painted = RunLoopUntil([&paints] { return paints > 0; });
    frame->Unbind(wxEVT_PAINT, count);
    EXPECT_TRUE(painted) << "the window was not painted";
}

bool RunLoopUntil(const std::function<bool()>& done)
{
    const wxLongLong start = wxGetLocalTimeMillis();
    // Yield(true) yields only when no yield is already running; the 1 ms sleep keeps the wait from
    // spinning.
    while (!done() && wxGetLocalTimeMillis() - start < kNeverHappensMs) {
        wxTheApp->Yield(true);
        if (!done()) wxMilliSleep(1);
    }
    // The condition is checked once more, so one that came true during the last sleep still
    // counts.
    return done();
}

std::string GuiTest::TxLog() const
{
    return ToCp1252(frame->WxRichTextTX->GetValue());
}

std::string GuiTest::RxLog() const
{
    return ToCp1252(frame->WxRichTextRX->GetValue());
}

std::string GuiTest::AsLogged(const std::string& text)
{
    std::string logged;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            logged += '\n';
            // CR LF becomes one line end: for example, "a\r\nb\rc\n" gives "a\nb\nc\n".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            logged += text[i];
        }
    }
    return logged;
}

std::string GuiTest::DeliveredWith(const std::string& keyWord)
{
    const std::vector<std::string> delivered = sim::Delivered();
    // Searching from the newest report back makes the first match the last one delivered.
    for (auto it = delivered.rbegin(); it != delivered.rend(); ++it)
        if (it->find(keyWord) != std::string::npos) return *it;
    ADD_FAILURE() << "no report with \"" << keyWord << "\" was delivered";
    return std::string();
}

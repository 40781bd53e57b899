// The harness for tests that build the real window against the simulated
// pager. Each test runs in its own process (CTest runs them one by one), so
// every test starts from the program's start values.
#pragma once

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/sim/SimPager.h"
#include "ui/KalvorinFrm.h"

// A message box expected with this text and caption, answered with `answer`.
// Use inside wxTEST_DIALOG; any box that was not expected fails the test.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
public:
    explicit ExpectBox(const wxString& text, const wxString& caption = wxT("Error"),
                       int answer = wxID_OK)
        : m_text(text), m_caption(caption), m_answer(answer)
    {
    }
    // Runs `action` while the box is up, as events that arrive during a
    // modal box would run.
    ExpectBox WhileShown(std::function<void()> action) const
    {
        ExpectBox copy(*this);
        copy.m_whileShown = std::move(action);
        return copy;
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override;
    wxString GetDefaultDescription() const override
    {
        return wxT("message box \"") + m_text + wxT("\"");
    }

private:
    wxString m_text;
    wxString m_caption;
    int m_answer;
    std::function<void()> m_whileShown;
};

// A file dialog expected and answered with `path`. The GTK file chooser
// takes a path only once its main loop has run, so this runs the loop until
// the dialog reports the path, however long that takes
// (wxExpectModal<wxFileDialog> does not wait and leaves the path empty). A
// cancelled dialog gives no path.
class ExpectFile : public wxExpectModalBase<wxFileDialog, ExpectFile> {
public:
    ExpectFile(const wxString& path, int id = wxID_OK, std::function<void()> whileShown = {})
        : m_path(path), m_id(id), m_whileShown(std::move(whileShown))
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override;

private:
    wxString m_path;
    int m_id;
    std::function<void()> m_whileShown;
};

// Slot by slot, text, address and type.
void ExpectSameSlots(const sim::Memory& want, const sim::Memory& got);
// The pager name and the four settings bytes.
void ExpectSameSettings(const sim::Memory& want, const sim::Memory& got);
// Both: what the transfers read and write.
void ExpectSamePagerData(const sim::Memory& want, const sim::Memory& got);
// The tool's table holds the pager's slots, slot by slot.
void ExpectTableHolds(const sim::Memory& pager);
// The window shows the pager's name and settings as a read leaves them
// (the buzzer choice only with a firmware code above 19).
void ExpectWindowShows(const sim::Memory& pager, const KalvorinFrm* frame);

// A new folder for a test's files, empty if none could be made. It lasts
// until the process ends: the GTK file chooser keeps watching the last
// folder it showed, and once that folder is gone it puts up an error box of
// its own that nothing answers.
std::string TempFolder();
// A .pag path in a new folder of TempFolder's.
wxString TempPagPath();

// The link-error texts.
extern const wxString kDataTransferError;
extern const wxString kLongLossNotice;

// Runs the event loop until `done` holds; false if it never does. The bound
// is for a display that never delivers, not for a slow machine.
bool RunLoopUntil(const std::function<bool()>& done);

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window with the simulated pager as the test has set it up
    // (absent unless the test plugged it in).
    KalvorinFrm* MakeFrame();
    // Plugs a pager in and builds the window; it has connected and read the
    // settings when this returns.
    KalvorinFrm* MakeConnectedFrame();
    // The window as the program's own start-up makes it and shows it: the
    // application object's OnInit, run on the test's one with its argc and
    // argv. For what the start-up decides beyond the window itself.
    KalvorinFrm* StartProgram();

    // Sends the timer's event to the window, as one tick.
    void Tick(wxTimer* timer, int times = 1);
    // Keeps a running timer running but lets only Tick fire it: where the
    // test yields or paints, the real timer would otherwise tick on its own,
    // and on a slow machine run a countdown out.
    void HoldTimer(wxTimer* timer);
    // A user's click: buttons click, check boxes toggle, radio buttons
    // select; each raises the event the toolkit would.
    void Click(wxWindow* control);
    // A user's choice of item `item`.
    void Choose(wxChoice* choice, int item);
    // Closes the window as its close box does.
    void CloseWindow();
    // After a close that came while a handler was running: the window is
    // still there but hidden, the device closed, no timer running; it goes
    // once pending events have run.
    void ExpectClosedThenDestroyed(const wxWeakRef<KalvorinFrm>& alive);
    // Runs pending events and idle work, including the deletion of
    // destroyed windows.
    void Flush();
    // Shows the window and waits until GTK has laid it out and painted it.
    void ShowOnScreen();
    // Shows the window and waits until the display has given it the
    // keyboard focus; false if it never does. Tests that need the focus run
    // alone (tests/CMakeLists.txt): another test's window would take it.
    bool ShowWithFocus();
    // Waits until GTK has painted the window again. It lays out everything
    // that changed before it paints, so sizes are measured (and any GTK
    // complaint about them is out) when this returns.
    void Repaint();
    // Runs `action` inside a running event loop, as the program's handlers
    // run, and returns once it has returned. Events queued meanwhile are
    // dispatched by that loop and by the handler's yields. A yield inside a
    // yield fails the test: elsewhere each wxYield runs a loop of its own,
    // and a handler started inside another's yield goes unnoticed.
    void RunInEventLoop(const std::function<void()>& action);
    // The same, but the loop goes on after `action` has returned until
    // `done` holds: for an action that only sets something going (a key
    // pressed on the display) which the loop itself then dispatches. The loop
    // ends once the event it is dispatching has been handled whole, so a
    // handler that `done` looks at has returned. Fails the test if `done`
    // never holds.
    void RunInEventLoopUntil(const std::function<void()>& action, const std::function<bool()>& done);

    std::string TxLog() const;
    std::string RxLog() const;

    // A text as a log gives it back: CR LF and a lone CR become one line end.
    static std::string AsLogged(const std::string& text);
    // The last input report the simulated pager delivered that holds
    // `keyWord` (an answer as the pager worded it); fails the test if none.
    static std::string DeliveredWith(const std::string& keyWord);

    KalvorinFrm* frame = nullptr;
};

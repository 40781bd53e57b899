// Starts the toolkit once per test process, turns wx asserts and the
// toolkit's warnings into test failures and makes any message box that a
// test did not expect fail the test instead of waiting for a click that
// never comes.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include "app/KalvorinFrmApp.h"
#include "tests/support/RealDialog.h"
#include "tests/support/ToolkitLog.h"

namespace {

int g_dialogsLetThrough = 0;

class TestApp : public KalvorinFrmApp {
public:
    bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assert in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}

// Registered first, so it sees a dialog only when no expectation of
// wxTEST_DIALOG took it. A test that shows a real dialog lets it through.
class UnexpectedDialogGuard : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        if (g_dialogsLetThrough > 0) {
            --g_dialogsLetThrough;
            return wxID_NONE;
        }
        ADD_FAILURE() << "unexpected modal dialog: " << dialog->GetTitle().utf8_str();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

void LetModalDialogsThrough(int count) { g_dialogsLetThrough = count; }
int ModalDialogsStillLetThrough() { return g_dialogsLetThrough; }

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    toolkit_log::FailTestsOnToolkitWarnings();
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    wxSetAssertHandler(FailOnAssert);

    UnexpectedDialogGuard guard;
    guard.Register();

    const int result = RUN_ALL_TESTS();

    guard.Unregister();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

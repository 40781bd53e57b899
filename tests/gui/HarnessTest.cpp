#include "tests/support/GuiTest.h"

#include <gtest/gtest-spi.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>

#include <string>

#include "tests/support/RealDialog.h"
#include "tests/support/ToolkitLog.h"

// The harness itself: an expected box is answered and checked.
TEST_F(GuiTest, ExpectedBoxIsAnsweredAndChecked)
{
    int answer = 0;
    wxTEST_DIALOG(
        {
            wxMessageDialog box(nullptr, wxT("Hello"), wxT("Notice"), wxYES_NO);
            answer = box.ShowModal();
        },
        ExpectBox(wxT("Hello"), wxT("Notice"), wxID_NO));
    EXPECT_EQ(wxID_NO, answer);
}

// The guard must not hang on an unexpected box: it fails the test instead.
TEST_F(GuiTest, UnexpectedBoxFailsInsteadOfHanging)
{
    wxMessageDialog box(nullptr, wxT("Surprise"), wxT("Notice"), wxOK);
    EXPECT_NONFATAL_FAILURE(box.ShowModal(), "unexpected modal dialog");
}

// A real box is shown by GTK and left as its user would; only one: the
// guard against unexpected boxes still catches the next.
class RealMessageBoxTest : public GuiTest, public ::testing::WithParamInterface<Dismissal> {};

TEST_P(RealMessageBoxTest, OneBoxIsShownAndLeftTheGuardStays)
{
    RealMessageBox real(GetParam());
    wxMessageDialog box(nullptr, wxT("Really?"), wxT("Notice"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    EXPECT_EQ(wxID_CANCEL, box.ShowModal());
    EXPECT_TRUE(real.Shown());
    EXPECT_EQ("Really?", real.Text());
    EXPECT_EQ("Notice", real.Title());
    EXPECT_TRUE(real.Dismissed());

    wxMessageDialog second(nullptr, wxT("Surprise"), wxT("Notice"), wxOK);
    EXPECT_NONFATAL_FAILURE(second.ShowModal(), "unexpected modal dialog");
}

INSTANTIATE_TEST_SUITE_P(Ways, RealMessageBoxTest, ::testing::Values(Dismissal::kEscapeKey, Dismissal::kCloseBox),
                         [](const ::testing::TestParamInfo<Dismissal>& info) {
                             return std::string(info.param == Dismissal::kEscapeKey ? "EscapeKey" : "CloseBox");
                         });

// Inside RunInEventLoop a handler runs as in the program: a loop is active,
// and events queued meanwhile are dispatched in a yield. A yield inside a
// yield fails the test.
TEST_F(GuiTest, RunInEventLoopCatchesAYieldInsideAYield)
{
    bool active = false;
    bool queuedRan = false;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        RunInEventLoop([&] {
            active = wxEventLoopBase::GetActive() != nullptr && wxEventLoopBase::GetActive()->IsRunning();
            wxTheApp->CallAfter([&] {
                queuedRan = true;
                wxYield();
            });
            wxYield();
        });
    }
    EXPECT_TRUE(active);
    EXPECT_TRUE(queuedRan);
    ASSERT_EQ(1, failures.size());
    EXPECT_NE(std::string::npos, std::string(failures.GetTestPartResult(0).message()).find("wxYield called inside a yield"))
        << failures.GetTestPartResult(0).message();
}

// The toolkit's warnings reach the test. A radio button far below GTK's
// minimum size draws both kinds as GTK lays it out: a warning through GLib's
// structured log and a critical through its plain one.
TEST_F(GuiTest, ToolkitWarningsFailTheTest)
{
    ASSERT_TRUE(toolkit_log::Installed());
    MakeFrame();
    ShowOnScreen();

    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        new wxRadioButton(frame->transmitterPanel, wxID_ANY, wxT("17..32"), wxPoint(100, 100), wxSize(30, 12));
        Repaint();
    }

    bool warning = false;
    bool critical = false;
    for (int i = 0; i < failures.size(); ++i) {
        const std::string message = failures.GetTestPartResult(i).message();
        warning = warning || message.find("Gtk-WARNING: for_size smaller than min-size") != std::string::npos;
        critical = critical || message.find("Gtk-CRITICAL: gtk_box_gadget_distribute") != std::string::npos;
    }
    EXPECT_TRUE(warning);
    EXPECT_TRUE(critical);
}

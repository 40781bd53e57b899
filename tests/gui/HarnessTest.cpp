#include "tests/support/GuiTest.h"

#include <gtest/gtest-spi.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>

#include <string>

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

#include "tests/support/GuiTest.h"

#include <gtest/gtest-spi.h>
#include <wx/msgdlg.h>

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

// A whole session on screen under the default GTK theme leaves the terminal
// quiet: GTK lays out every control, each time it is shown, enabled or
// relabelled, without a warning or critical. The writer installed for the
// whole suite fails the test on each one; the step is in its trace.
#include "tests/support/GuiTest.h"

#include <wx/button.h>
#include <wx/radiobut.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/ToolkitLog.h"

namespace {

const uint8_t kLearned[16] = {0x5A, 0xA5, 0x01, 0x12, 0x23, 0x34, 0x45, 0x56,
                              0x67, 0x78, 0x89, 0x9A, 0xAB, 0xBC, 0xCD, 0xDE};

}  // namespace

class QuietToolkitTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        dir = TempFolder();
        ASSERT_FALSE(dir.empty());
    }

    std::string dir;
};

TEST_F(QuietToolkitTest, SessionOnScreenLogsNoToolkitWarning)
{
    ASSERT_TRUE(toolkit_log::Installed());
    {
        SCOPED_TRACE("start-up with a pager");
        MakeConnectedFrame();
        ShowOnScreen();
    }
    {
        SCOPED_TRACE("Pager -> PC");
        Click(frame->WxButtonPagerPc);
        Repaint();
    }
    {
        SCOPED_TRACE("PC -> Pager");
        wxTEST_DIALOG(Click(frame->WxButtonPcPager), ExpectBox(wxT("Data transfer successful."), wxT("Success")));
        Repaint();
    }
    {
        SCOPED_TRACE("learning with a report");
        Click(frame->WxButtonL[2]);
        HoldTimer(frame->tmrLearn);
        Repaint();
        Tick(frame->tmrLearn, 10);
        Repaint();
        sim::QueueReport(sim::LearnReport(kLearned, '1'));
        Tick(frame->tmrLearn);
        Repaint();
        ASSERT_FALSE(frame->tmrLearn->IsRunning()) << "the report did not end the countdown";
    }
    {
        SCOPED_TRACE("save and open");
        const wxString path = wxString::FromUTF8(dir + "/session.pag");
        wxTEST_DIALOG(Click(frame->WxButtonSpeichern), ExpectFile(path));
        Repaint();
        wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(path));
        Repaint();
    }
    {
        SCOPED_TRACE("page switch");
        Click(frame->WxRadioButton49B64);
        Repaint();
        Click(frame->WxRadioButton1B16);
        Repaint();
    }
    {
        SCOPED_TRACE("link loss and reconnect");
        sim::Unplug();
        Tick(frame->tmrPoll);
        Repaint();
        sim::Plug();
        Tick(frame->tmrReconnect);
        Repaint();
        ASSERT_FALSE(frame->tmrReconnect->IsRunning()) << "no reconnect";
    }
}

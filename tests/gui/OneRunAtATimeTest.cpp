// One run at a time: while a transfer or the reading of a file is under
// way, reconnect ticks and transfer clicks that come in its yields and
// boxes start nothing; the run ends through its own failure path and the
// reconnect follows.
#include "tests/support/GuiTest.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "data/State.h"

namespace {

void QueueClick(wxWindow* button)
{
    auto* click = new wxCommandEvent(wxEVT_BUTTON, button->GetId());
    click->SetEventObject(button);
    wxQueueEvent(button, click);
}

struct NestedCase {
    const char* name;
    bool runReads;     // the run: "Pager -> PC", else "PC -> Pager"
    bool clickReads;   // the click that comes in it
};

void PrintTo(const NestedCase& c, std::ostream* os) { *os << c.name; }

class OneRunAtATimeTest : public GuiTest {};

class NestedRunTest : public OneRunAtATimeTest, public ::testing::WithParamInterface<NestedCase> {
protected:
    void TearDown() override
    {
        sim::SetOnCommand(nullptr);
        GuiTest::TearDown();
    }
};

// The link drops between two exchanges of the run; the pager comes back
// while the run's error box is up, and reconnect ticks come there. A click
// on a transfer button arrives in the yield where the link dropped and
// again after the box. All of it under a running event loop, where a yield
// inside a yield fails the test.
TEST_P(NestedRunTest, ReconnectAndClicksWaitForTheRunToEnd)
{
    const NestedCase& c = GetParam();
    MakeConnectedFrame();
    g_dataEntered = 1;  // "PC -> Pager" asks nothing
    wxButton* run = c.runReads ? frame->WxButtonPagerPc : frame->WxButtonPcPager;
    wxButton* other = c.clickReads ? frame->WxButtonPagerPc : frame->WxButtonPcPager;
    sim::ClearRecord();
    int seen = 0;
    sim::SetOnCommand([&](const std::string&) {
        // Slot 4's address: the next yield comes before slot 5.
        if (++seen != 10) return;
        wxTheApp->CallAfter([] { sim::Unplug(); });
        QueueClick(other);
    });

    size_t commandsAtBox = 0;
    bool buttonsOffInBox = false;
    wxTEST_DIALOG(RunInEventLoop([&] { Click(run); }),
                  ExpectBox(kLongLossNotice).WhileShown([&] {
                      commandsAtBox = sim::Commands().size();
                      ASSERT_TRUE(frame->tmrReconnect->IsRunning());
                      sim::Plug();
                      Tick(frame->tmrReconnect, 3);
                      buttonsOffInBox = !frame->WxButtonPagerPc->IsEnabled() &&
                                        !frame->WxButtonPcPager->IsEnabled();
                      QueueClick(other);
                  }));

    // No open attempt and no command after the loss, no second run.
    EXPECT_EQ(0, sim::EnumerateCount());
    EXPECT_EQ(0, sim::OpenCount());
    EXPECT_EQ(10u, commandsAtBox);
    EXPECT_EQ(10u, sim::Commands().size());
    EXPECT_TRUE(buttonsOffInBox) << "the transfer buttons were enabled while the run went on";
    EXPECT_EQ(nullptr, g_dev);
    EXPECT_EQ(0, g_dataEntered);
    // The run's own end.
    EXPECT_EQ(0, frame->WxGaugeDaten->GetValue());
    EXPECT_TRUE(frame->WxButtonPagerPc->IsEnabled());
    EXPECT_TRUE(frame->tmrPoll->IsRunning());

    // The reconnect follows on the next tick.
    ASSERT_TRUE(frame->tmrReconnect->IsRunning());
    Tick(frame->tmrReconnect);
    EXPECT_NE(nullptr, g_dev);
    EXPECT_EQ(1, sim::OpenCount());
    ASSERT_LT(10u, sim::Commands().size());
    EXPECT_EQ(">@", sim::Commands()[10]);
}

INSTANTIATE_TEST_SUITE_P(Runs, NestedRunTest,
                         ::testing::Values(NestedCase{"ReadThenRead", true, true},
                                           NestedCase{"ReadThenWrite", true, false},
                                           NestedCase{"WriteThenRead", false, true},
                                           NestedCase{"WriteThenWrite", false, false}),
                         [](const ::testing::TestParamInfo<NestedCase>& info) {
                             return std::string(info.param.name);
                         });

// The pager goes and comes back while the box of a file read that stopped
// at an unknown line is up. The table then holds the file's texts, which
// the rows show only after the box: a settings read there would store the
// old rows over them. The reconnect waits, then keeps what was loaded.
TEST_F(OneRunAtATimeTest, ReconnectWaitsUntilAReadFileIsShown)
{
    MakeConnectedFrame();
    frame->WxEditT[0]->ChangeValue(wxT("getippt"));
    const std::string folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/data.pag";
    const std::string digits(32, '5');
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs(("Eintrag:000 Geladen\t" + digits + "A\r\nEintrag:001 Zweite\t" + digits + "B\r\nUnsinn\r\n").c_str(),
               file);
    std::fclose(file);

    int enumerationsInBox = -1;
    wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(wxString::FromUTF8(path)),
                  ExpectBox(wxT("Unknown data in file, abort.")).WhileShown([&] {
                      sim::Unplug();
                      Tick(frame->tmrPoll);  // the keep-alive finds the pager gone
                      sim::Plug();
                      const int before = sim::EnumerateCount();
                      Tick(frame->tmrReconnect, 3);
                      enumerationsInBox = sim::EnumerateCount() - before;
                  }));

    EXPECT_EQ(0, enumerationsInBox);
    EXPECT_EQ(nullptr, g_dev);
    EXPECT_STREQ("Geladen", g_transmitters[0].text);
    EXPECT_EQ(wxT("Geladen"), frame->WxEditT[0]->GetValue());

    ASSERT_TRUE(frame->tmrReconnect->IsRunning());
    Tick(frame->tmrReconnect);
    EXPECT_NE(nullptr, g_dev);
    EXPECT_STREQ("Geladen", g_transmitters[0].text);
    EXPECT_STREQ("Zweite", g_transmitters[1].text);
    EXPECT_EQ(wxT("Geladen"), frame->WxEditT[0]->GetValue());
}

}  // namespace

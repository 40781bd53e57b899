// While the settings read and the two transfers run, no keep-alive may fall
// between two of their commands, and during a transfer the user can start
// nothing else: every command the pager receives is checked against the
// window's state at that moment.
#include "tests/support/GuiTest.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "data/State.h"

namespace {

enum class RunKind { kSettingsAtStartUp, kSettingsOnReconnect, kPagerToPc, kPcToPager };

struct RunCase {
    const char* name;
    RunKind run;
    size_t commands;     // the run's own commands
    bool locksControls;  // a transfer; the settings read switches no control itself
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

const RunCase kRuns[] = {
    {"SettingsReadAtStartUp", RunKind::kSettingsAtStartUp, 5, false},
    {"SettingsReadOnReconnect", RunKind::kSettingsOnReconnect, 5, false},
    {"PagerToPc", RunKind::kPagerToPc, 133, true},
    {"PcToPager", RunKind::kPcToPager, 133, true},
};

// The controls a transfer switches off for its length: the settings, file
// and transfer controls, the page buttons and the 16 rows. (Not the gauge,
// which shows the run.)
std::vector<wxWindow*> WorkingControls(const KalvorinFrm& f)
{
    std::vector<wxWindow*> controls = {
        f.WxCheckBoxBatteriespannung, f.WxCheckBoxVibrationsmotor, f.WxCheckBoxLEDS,
        f.WxCheckBoxLadeEmpfang,      f.WxCheckBoxAnbleiben,       f.WxEditPagername,
        f.WxButtonOeffnen,            f.WxButtonSpeichern,         f.WxButtonPagerPc,
        f.WxButtonPcPager,            f.WxChoiceSummer,            f.WxChoiceSprache,
        f.WxRadioButton1B16,          f.WxRadioButton17B32,        f.WxRadioButton33B48,
        f.WxRadioButton49B64};
    for (int row = 0; row < kRowCount; ++row)
        controls.insert(controls.end(), {f.WxButtonL[row], f.WxButtonE[row], f.WxEditT[row]});
    return controls;
}

// The window, also while its constructor still runs (the start-up read).
KalvorinFrm* TheWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<KalvorinFrm*>(window)) return frame;
    return nullptr;
}

// The window as one command found it.
struct Seen {
    std::string command;
    bool keepAliveRunning = false;
    bool buzzerShown = false;
    std::vector<std::string> enabled;  // working controls not switched off
};

std::string Printable(const std::string& command)
{
    std::string out;
    for (unsigned char c : command) out += (c < 0x20 || c > 0x7E) ? '.' : static_cast<char>(c);
    return out;
}

class RunLockoutTest : public GuiTest, public ::testing::WithParamInterface<RunCase> {
protected:
    void TearDown() override
    {
        sim::SetOnCommand(nullptr);
        GuiTest::TearDown();
    }

    // Brings the window to the moment before the run.
    void Prepare(RunKind run)
    {
        switch (run) {
        case RunKind::kSettingsAtStartUp: sim::Plug(); break;
        case RunKind::kSettingsOnReconnect:
            MakeConnectedFrame();
            // The pager goes and a command finds it gone: a loss found in an
            // exchange leaves the keep-alive running, so the read that
            // follows the reconnect must stop it itself.
            sim::Unplug();
            wxTEST_DIALOG(Click(frame->WxCheckBoxLEDS), ExpectBox(kLongLossNotice));
            sim::Plug();
            break;
        case RunKind::kPagerToPc: MakeConnectedFrame(); break;
        case RunKind::kPcToPager:
            MakeConnectedFrame();
            g_dataEntered = 1;
            break;
        }
    }

    // Runs it; it has ended when this returns.
    void Start(RunKind run)
    {
        switch (run) {
        case RunKind::kSettingsAtStartUp: MakeFrame(); break;
        case RunKind::kSettingsOnReconnect: Tick(frame->tmrReconnect); break;
        case RunKind::kPagerToPc: Click(frame->WxButtonPagerPc); break;
        case RunKind::kPcToPager:
            wxTEST_DIALOG(Click(frame->WxButtonPcPager),
                          ExpectBox(wxT("Data transfer successful."), wxT("Success")));
            break;
        }
    }
};

TEST_P(RunLockoutTest, EveryCommandFindsTheRunsLockInPlace)
{
    const RunCase& c = GetParam();
    Prepare(c.run);
    if (frame) {
        // Otherwise the checks below could not tell a lock from no lock.
        ASSERT_TRUE(frame->tmrPoll->IsRunning());
        if (c.locksControls) {
            for (wxWindow* control : WorkingControls(*frame))
                ASSERT_TRUE(control->IsThisEnabled()) << control->GetName();
            ASSERT_TRUE(frame->WxChoiceSummer->IsShown());
        }
    }

    std::vector<Seen> seen;
    sim::SetOnCommand([&](const std::string& command) {
        if (command == ">@") return;  // the version query before a read is not part of it
        KalvorinFrm* window = TheWindow();
        ASSERT_NE(nullptr, window);
        Seen now;
        now.command = command;
        now.keepAliveRunning = window->tmrPoll->IsRunning();
        now.buzzerShown = window->WxChoiceSummer->IsShown();
        for (wxWindow* control : WorkingControls(*window))
            if (control->IsThisEnabled()) now.enabled.push_back(std::string(control->GetName().utf8_str()));
        seen.push_back(now);
    });
    Start(c.run);
    sim::SetOnCommand(nullptr);

    ASSERT_EQ(c.commands, seen.size()) << "the run did not go through";
    // One line per fault, with the first command that found it.
    std::map<std::string, std::string> faults;
    auto note = [&](const std::string& what, size_t index) {
        if (!faults.count(what))
            faults[what] = "command " + std::to_string(index + 1) + " (" + Printable(seen[index].command) + ")";
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].keepAliveRunning) note("keep-alive running", i);
        if (!c.locksControls) continue;
        if (seen[i].buzzerShown) note("buzzer choice shown", i);
        for (const std::string& name : seen[i].enabled) note(name + " enabled", i);
    }
    std::string report;
    for (const auto& [what, where] : faults) report += what + " at " + where + "\n";
    EXPECT_TRUE(report.empty()) << report;

    // The lock lasts for the run only.
    EXPECT_TRUE(frame->tmrPoll->IsRunning());
    if (c.locksControls) {
        for (wxWindow* control : WorkingControls(*frame))
            EXPECT_TRUE(control->IsThisEnabled()) << control->GetName();
        EXPECT_TRUE(frame->WxChoiceSummer->IsShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, RunLockoutTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

// The link to the pager: report framing, the exchange and its ways to fail,
// keep-alive, reconnect, firmware version and bootloader.
#include "tests/support/GuiTest.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>

#include <hidapi.h>

#include <chrono>
#include <cstring>

#include "data/State.h"

namespace {

// Builds the 65-byte report that the pager side should receive. It starts from `before`, so bytes
// past the new text keep the earlier report's contents, puts a zero report number in byte 0, then
// the text, then one NUL. Example: Report(">@", poll) gives 0 '>' '@' 0 'l' '!' 0 and zeros after.
// The text may be at most 63 characters, so that its NUL still lands inside the 64 data bytes.
std::vector<uint8_t> Report(const std::string& text, const std::vector<uint8_t>& before)
{
    std::vector<uint8_t> report = before;
    // Pads with zeros up to 65 bytes and keeps whatever of `before` fits: one report-number byte
    // plus 64 data bytes.
    report.resize(65, 0);
    // hidapi takes the report number as the first byte written; 0 is used for devices without
    // numbered reports.
    report[0] = 0;
    std::memcpy(report.data() + 1, text.data(), text.size());
    report[1 + text.size()] = 0;
    return report;
}

// The controls that need a pager, as the window shows them.
struct PagerControls {
    bool settingsEnabled;   // the check boxes, language, pager name
    bool dataEnabled;       // file and transfer buttons
    bool buzzerEnabled;
    bool buzzerShown;
};

// Reads each control group as one flag, and checks that the group switched together by comparing
// "all enabled" with "any enabled"; the two agree only when every control is on or every one is
// off. WxCheckBoxAnbleiben counts only in the "any" test. So it may stay off while the rest are
// on, but being on while the rest are off fails the check.
PagerControls ReadPagerControls(KalvorinFrm* f)
{
    const bool settings = f->WxCheckBoxBatteriespannung->IsEnabled() &&
                          f->WxCheckBoxVibrationsmotor->IsEnabled() &&
                          f->WxCheckBoxLEDS->IsEnabled() && f->WxCheckBoxLadeEmpfang->IsEnabled() &&
                          f->WxChoiceSprache->IsEnabled() && f->WxEditPagername->IsEnabled();
    const bool anySetting = f->WxCheckBoxBatteriespannung->IsEnabled() ||
                            f->WxCheckBoxVibrationsmotor->IsEnabled() ||
                            f->WxCheckBoxLEDS->IsEnabled() || f->WxCheckBoxLadeEmpfang->IsEnabled() ||
                            f->WxCheckBoxAnbleiben->IsEnabled() || f->WxChoiceSprache->IsEnabled() ||
                            f->WxEditPagername->IsEnabled();
    const bool data = f->WxButtonOeffnen->IsEnabled() && f->WxButtonSpeichern->IsEnabled() &&
                      f->WxButtonPagerPc->IsEnabled() && f->WxButtonPcPager->IsEnabled();
    const bool anyData = f->WxButtonOeffnen->IsEnabled() || f->WxButtonSpeichern->IsEnabled() ||
                         f->WxButtonPagerPc->IsEnabled() || f->WxButtonPcPager->IsEnabled();
    EXPECT_EQ(settings, anySetting) << "settings controls switched unevenly";
    EXPECT_EQ(data, anyData) << "file and transfer controls switched unevenly";
    // It takes no input, and GTK draws no fill in a disabled bar.
    EXPECT_TRUE(f->WxGaugeDaten->IsEnabled()) << "the gauge was disabled";
    // The buzzer choice is one control, so there is no evenness to check. It is reported both as
    // enabled and as shown, because a loss can hide it.
    return {settings, data, f->WxChoiceSummer->IsEnabled(), f->WxChoiceSummer->IsShown()};
}

// Disconnected means all of these at once: the status radio button reads "not connected" and is
// unchecked and disabled, g_dev is null, and the simulated device handle is closed.
void ExpectDisconnected(KalvorinFrm* f)
{
    EXPECT_EQ(wxT("not connected"), f->WxRadioButtonVerbindung->GetLabel());
    EXPECT_FALSE(f->WxRadioButtonVerbindung->GetValue());
    EXPECT_FALSE(f->WxRadioButtonVerbindung->IsEnabled());
    EXPECT_EQ(nullptr, g_dev);
    EXPECT_FALSE(sim::HandleOpen());
}

// The mirror of ExpectDisconnected, plus g_linkUp at 1. It does not look at the simulated handle.
void ExpectConnected(KalvorinFrm* f)
{
    EXPECT_EQ(wxT("Connection established"), f->WxRadioButtonVerbindung->GetLabel());
    EXPECT_TRUE(f->WxRadioButtonVerbindung->GetValue());
    EXPECT_TRUE(f->WxRadioButtonVerbindung->IsEnabled());
    EXPECT_NE(nullptr, g_dev);
    EXPECT_EQ(1, g_linkUp);
}

}  // namespace

class LinkTest : public GuiTest {};

TEST_F(LinkTest, CommandAndKeepAliveReportsAreFramedExactly)
{
    MakeFrame();  // no pager yet: nothing written, the report buffer is clean
    ASSERT_TRUE(sim::WrittenReports().empty());
    sim::Plug();
    // One reconnect tick finds the plugged pager. The first two reports written are a keep-alive
    // and then the ">@" command.
    Tick(frame->tmrReconnect);

    const auto& reports = sim::WrittenReports();
    ASSERT_GE(reports.size(), 2u);
    // An empty `before` means everything after "Poll!" and its NUL is zero.
    const std::vector<uint8_t> poll = Report("Poll!", {});
    EXPECT_EQ(poll, reports[0]);
    // ">@" overwrites only its own text and NUL; the tail of "Poll!" stays.
    EXPECT_EQ(Report(">@", poll), reports[1]);
    // Every report is written full length, whatever the length of its text.
    for (const auto& report : reports) EXPECT_EQ(65u, report.size());
}

// The keep-alive's own reply is waiting input too: with it, four reports
// that waited before it are dropped, and a fifth makes the reply the answer.
TEST_F(LinkTest, DrainDropsUpToFiveWaitingReportsAndTakesTheSixthAsTheAnswer)
{
    // Each case queues `waiting` stray reports. Without a keep-alive reply, five are dropped and a
    // sixth becomes the answer; a keep-alive reply takes one of the five dropped places. So 4
    // strays plus the reply still yield the real answer, while 5 plus the reply make the reply the
    // answer.
    struct Case {
        int waiting;            // reports queued before the exchange
        const char* pollReply;  // empty: the keep-alive gets no reply
        const char* answer;
    } cases[] = {
        {0, "", "Version V2.3"},
        {5, "", "Version V2.3"},
        {6, "", "stray 6"},
        {0, "keep-alive reply", "Version V2.3"},
        {4, "keep-alive reply", "Version V2.3"},
        {5, "keep-alive reply", "keep-alive reply"},
    };
    MakeConnectedFrame();
    // The simulated pager answers ">@" with this text, so any other answer must come from a report
    // that was already waiting.
    sim::SetReplacement(">@", "Version V2.3");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.waiting << " waiting, reply \"" << c.pollReply << "\"");
        // Set per case: an empty text leaves the exchange's own keep-alive unanswered.
        sim::SetPollAnswer(c.pollReply);
        for (int i = 1; i <= c.waiting; ++i) sim::QueueReport("stray " + std::to_string(i));
        std::snprintf(g_command, sizeof g_command, ">@");
        // SendCommand returns 1 when the exchange got an answer, and leaves that answer in
        // g_answer.
        ASSERT_EQ(1, frame->SendCommand(g_command));
        EXPECT_STREQ(c.answer, g_answer);
        // whatever was left over is read by the next drain, not taken as an answer
        sim::SetPollAnswer("");
        std::snprintf(g_command, sizeof g_command, ">@");
        ASSERT_EQ(1, frame->SendCommand(g_command));
        EXPECT_STREQ("Version V2.3", g_answer);
    }
    // Only reports taken as answers reach the RX log. "stray 6" and the keep-alive reply were
    // answers in some case, while "stray 5" was always dropped by a drain.
    EXPECT_NE(std::string::npos, RxLog().find("stray 6\n"));
    EXPECT_EQ(std::string::npos, RxLog().find("stray 5\n"));
    EXPECT_NE(std::string::npos, RxLog().find("keep-alive reply\n"));
}

TEST_F(LinkTest, KeepAliveAnswerIsDrainedAndNeverLogged)
{
    MakeConnectedFrame();
    sim::SetPollAnswer("Poll ok from the test");
    sim::SetReplacement(">@", "Version V2.3");
    sim::ClearRecord();
    // The tick writes a keep-alive and its reply stays waiting. The exchange then writes its own
    // keep-alive first, so two replies wait before the command's answer.
    Tick(frame->tmrPoll);
    std::snprintf(g_command, sizeof g_command, ">@");
    ASSERT_EQ(1, frame->SendCommand(g_command));
    EXPECT_STREQ("Version V2.3", g_answer);
    // Both replies (the tick's and the exchange's) came and were dropped.
    EXPECT_EQ((std::vector<std::string>{"Poll ok from the test", "Poll ok from the test", "Version V2.3"}),
              sim::Delivered());
    // Dropped keep-alive replies stay out of the RX log, and "Poll!" writes never reach the TX
    // log.
    EXPECT_EQ(std::string::npos, RxLog().find("Poll ok"));
    EXPECT_EQ(std::string::npos, TxLog().find("Poll!"));
}

TEST_F(LinkTest, AnswerTextStopsAtNulAndAtSixtyFourCharacters)
{
    MakeConnectedFrame();
    // 64 characters fill every data byte of the reply, leaving no room for a NUL. The answer must
    // still end after exactly these 64.
    const std::string full(64, 'A');
    sim::SetReplacement(">X", full);
    std::snprintf(g_command, sizeof g_command, ">X");
    ASSERT_EQ(1, frame->SendCommand(g_command));
    EXPECT_EQ(full, std::string(g_answer));
    EXPECT_NE(std::string::npos, RxLog().find(full + "\n"));
}

TEST_F(LinkTest, CommandOverSixtyThreeCharactersIsCutToFitOneReport)
{
    MakeConnectedFrame();
    sim::ClearRecord();
    const std::string longText = ">" + std::string(80, 'x');
    // 81 characters do not fit; the exchange still succeeds.
    ASSERT_EQ(1, frame->SendCommand(longText.c_str()));
    const auto commands = sim::Commands();
    ASSERT_EQ(1u, commands.size());
    // 63 characters are kept: 64 data bytes less one for the NUL that ends the text.
    EXPECT_EQ(longText.substr(0, 63), commands[0]);
    EXPECT_EQ(65u, sim::WrittenReports().back().size());
}

// The four ways an exchange fails, and what each leaves behind.
struct FailureCase {
    const char* name;
    void (*arrange)();
    bool commandLogged;
    int lossNoticeAfter;  // g_lossNoticeShown afterwards
};

// GoogleTest calls this to print a parameter in failure messages, so a failing case shows its
// name.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ExchangeFailureTest : public LinkTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExchangeFailureTest, ClosesTheLinkAndStartsReconnecting)
{
    const FailureCase& c = GetParam();
    MakeConnectedFrame();
    // Set so the test can see the failure clear it.
    g_dataEntered = 1;
    frame->WxRichTextTX->Clear();
    sim::ClearRecord();
    c.arrange();

    std::snprintf(g_command, sizeof g_command, ">List Debug");
    // 0 means the exchange failed.
    EXPECT_EQ(0, frame->SendCommand(g_command));

    // The command is logged only after its keep-alive write went through. When the command write
    // itself fails, it stays logged; when the device is gone or the keep-alive write fails, it
    // never appears.
    EXPECT_EQ(c.commandLogged, TxLog().find(">List Debug") != std::string::npos);
    // Which ways leave the loss notice flag set differs per case: NoDevice and a failed command
    // write leave 1, a failed keep-alive write or an unplug leave 0.
    EXPECT_EQ(c.lossNoticeAfter, g_lossNoticeShown);
    EXPECT_EQ(0, g_dataEntered);
    EXPECT_EQ(0, g_linkUp);
    EXPECT_EQ(0, g_busy);
    ExpectDisconnected(frame);
    const PagerControls controls = ReadPagerControls(frame);
    EXPECT_FALSE(controls.settingsEnabled);
    EXPECT_FALSE(controls.dataEnabled);
    EXPECT_FALSE(controls.buzzerEnabled);
    EXPECT_FALSE(controls.buzzerShown);  // found in an exchange: out of sight
    EXPECT_FALSE(frame->WxCheckBoxAnbleiben->IsEnabled());
    // After any of these failures the reconnect timer runs, ticking every 100 ms.
    EXPECT_TRUE(frame->tmrReconnect->IsRunning());
    EXPECT_EQ(100, frame->tmrReconnect->GetInterval());

    // A re-plugged pager is found by the next reconnect tick.
    sim::ClearReplacements();
    sim::SetSilentFromCommand(0);
    sim::SetWriteFailFromWrite(0);
    sim::Plug();
    Tick(frame->tmrReconnect);
    ExpectConnected(frame);
    EXPECT_FALSE(frame->tmrReconnect->IsRunning());
    const PagerControls back = ReadPagerControls(frame);
    EXPECT_TRUE(back.settingsEnabled);
    EXPECT_TRUE(back.buzzerEnabled);
    EXPECT_TRUE(back.buzzerShown);  // back in sight with the reconnect
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ExchangeFailureTest,
    ::testing::Values(
        FailureCase{"NoDevice", [] { hid_close(g_dev); g_dev = nullptr; }, false, 1},
        FailureCase{"KeepAliveWriteFails", [] { sim::SetWriteFailFromWrite(1); }, false, 0},
        FailureCase{"CommandWriteFails", [] { sim::SetWriteFailFromWrite(2); }, true, 1},
        FailureCase{"UnpluggedBeforeTheCommand", [] { sim::Unplug(); }, false, 0}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(LinkTest, NoDeviceFailsAtOnceWithoutWritingOrLogging)
{
    MakeFrame();
    // Stopped so the test can see SendCommand start it again.
    frame->tmrReconnect->Stop();
    // Preset to 1 to show a no-device failure leaves it untouched.
    g_lossNoticeShown = 1;
    g_dataEntered = 1;
    // Recorded so the test can prove nothing was read: with no device there is no drain.
    const int reads = sim::ReadCount();
    EXPECT_EQ(0, frame->SendCommand(">List Debug"));
    EXPECT_TRUE(sim::WrittenReports().empty());
    EXPECT_EQ(reads, sim::ReadCount());
    EXPECT_EQ("", TxLog());
    EXPECT_EQ(0, g_dataEntered);
    EXPECT_EQ(1, g_lossNoticeShown);
    EXPECT_TRUE(frame->tmrReconnect->IsRunning());
}

// The one test that waits for real: 500 reads 5 ms apart.
TEST_F(LinkTest, SilentPagerFailsAfterFiveHundredReads)
{
    MakeConnectedFrame();
    frame->WxRichTextTX->Clear();
    // From the first command on, the simulated pager stops answering.
    sim::SetSilentFromCommand(1);
    int readsAtCommand = -1;
    // Stamps the read count at the moment the command is written, so only the reads spent waiting
    // for its answer are counted.
    sim::SetOnCommand([&](const std::string&) { readsAtCommand = sim::ReadCount(); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, frame->SendCommand(">List Debug"));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Removed because the callback holds readsAtCommand by reference, and that local ends with
    // this test.
    sim::SetOnCommand(nullptr);
    // 500 reads at 5 ms each take at least 2500 ms.
    EXPECT_GE(elapsed, std::chrono::milliseconds(2500));
    EXPECT_EQ(500, sim::ReadCount() - readsAtCommand);
    EXPECT_NE(std::string::npos, TxLog().find(">List Debug\n"));
    ExpectDisconnected(frame);
}

TEST_F(LinkTest, StartWithoutPagerThenPlugIn)
{
    MakeFrame();
    ExpectDisconnected(frame);
    EXPECT_TRUE(frame->tmrReconnect->IsRunning());
    EXPECT_FALSE(frame->tmrPoll->IsRunning());
    // The 33-48 column stays hidden until a pager has been asked for its version.
    EXPECT_FALSE(frame->WxRadioButton33B48->IsShown());
    EXPECT_TRUE(frame->WxChoiceSummer->IsShown());
    EXPECT_FALSE(frame->WxChoiceSummer->IsEnabled());

    // Ticks without a pager only enumerate.
    const int enumerations = sim::EnumerateCount();
    // Three ticks without a pager mean three enumerations and no write.
    Tick(frame->tmrReconnect, 3);
    EXPECT_EQ(enumerations + 3, sim::EnumerateCount());
    EXPECT_TRUE(sim::WrittenReports().empty());

    sim::Plug();
    Tick(frame->tmrReconnect);
    ExpectConnected(frame);
    const auto commands = sim::Commands();
    ASSERT_FALSE(commands.empty());
    // The first exchange with a newly found pager is the ">@" version query.
    EXPECT_EQ(">@", commands[0]);
    EXPECT_FALSE(frame->tmrReconnect->IsRunning());
    EXPECT_TRUE(frame->tmrPoll->IsRunning());
    // Once connected, the keep-alive ticks every 1000 ms while reconnecting stops.
    EXPECT_EQ(1000, frame->tmrPoll->GetInterval());
    const PagerControls controls = ReadPagerControls(frame);
    EXPECT_TRUE(controls.settingsEnabled);
    EXPECT_TRUE(controls.dataEnabled);
    EXPECT_TRUE(controls.buzzerEnabled);
    EXPECT_TRUE(frame->WxCheckBoxAnbleiben->IsShown());
    EXPECT_TRUE(frame->WxRadioButton33B48->IsShown());
    EXPECT_TRUE(frame->WxRadioButton49B64->IsShown());

    // Each keep-alive tick writes one "Poll!"; none while an exchange runs.
    const int polls = sim::PollCount();
    Tick(frame->tmrPoll, 2);
    EXPECT_EQ(polls + 2, sim::PollCount());
    // g_busy marks an exchange in progress; a keep-alive tick then writes nothing.
    g_busy = 1;
    Tick(frame->tmrPoll);
    EXPECT_EQ(polls + 2, sim::PollCount());
    g_busy = 0;
}

TEST_F(LinkTest, PagerThatIsListedButDoesNotOpenIsRetried)
{
    sim::Plug();
    // The pager enumerates but cannot be opened, so the frame starts disconnected and keeps
    // retrying.
    sim::SetOpenFails(true);
    MakeFrame();
    ExpectDisconnected(frame);
    EXPECT_TRUE(frame->tmrReconnect->IsRunning());
    sim::SetOpenFails(false);
    Tick(frame->tmrReconnect);
    ExpectConnected(frame);
}

TEST_F(LinkTest, UnplugWhileIdleIsFoundByTheKeepAliveWithoutABox)
{
    MakeConnectedFrame();
    g_dataEntered = 1;
    sim::Unplug();
    Tick(frame->tmrPoll);  // no box may come: the guard would fail the test
    ExpectDisconnected(frame);
    EXPECT_EQ(0, g_dataEntered);
    EXPECT_EQ(0, g_linkUp);
    EXPECT_EQ(1, g_lossNoticeShown);
    const PagerControls controls = ReadPagerControls(frame);
    EXPECT_FALSE(controls.settingsEnabled);
    EXPECT_FALSE(controls.dataEnabled);
    EXPECT_FALSE(controls.buzzerEnabled);
    // A loss found by the keep-alive disables the buzzer choice but leaves it in sight, unlike a
    // loss found in an exchange.
    EXPECT_TRUE(controls.buzzerShown);
    EXPECT_FALSE(frame->tmrPoll->IsRunning());
    EXPECT_TRUE(frame->tmrReconnect->IsRunning());

    sim::Plug();
    Tick(frame->tmrReconnect);
    ExpectConnected(frame);
    EXPECT_TRUE(frame->WxChoiceSummer->IsShown());
    EXPECT_TRUE(frame->WxChoiceSummer->IsEnabled());
}

TEST_F(LinkTest, UnplugBeforeACommandShowsTheLongNoticeOnce)
{
    MakeConnectedFrame();
    sim::Unplug();
    // wxTEST_DIALOG runs the click and expects the named box. The first command after an unplug
    // shows the long notice and sets g_lossNoticeShown.
    wxTEST_DIALOG(Click(frame->WxButtonBootloader), ExpectBox(kLongLossNotice));
    EXPECT_EQ(1, g_lossNoticeShown);
    EXPECT_FALSE(frame->WxChoiceSummer->IsShown());
    // With the notice already shown, the next failed command shows the short transfer error
    // instead.
    wxTEST_DIALOG(Click(frame->WxButtonBootloader), ExpectBox(kDataTransferError));
}

// A loss found in an exchange outside a transfer hides the buzzer choice;
// the reconnect brings it back on the screen, shown and enabled.
enum class LossBy { kSettingsChange, kLearnClick, kBuzzerChangeAfterBootloader };

// `box` points at the text of the message box the loss is expected to bring.
struct HiddenBuzzerCase {
    const char* name;
    LossBy lossBy;
    const wxString* box;
};

void PrintTo(const HiddenBuzzerCase& c, std::ostream* os) { *os << c.name; }

class BuzzerAfterReconnectTest : public LinkTest, public ::testing::WithParamInterface<HiddenBuzzerCase> {
protected:
    // The first two ways unplug the pager and then start an exchange. The third closes the link
    // through the bootloader command, after which changing the buzzer choice sends a command with
    // no device.
    void LoseTheLink(LossBy lossBy)
    {
        switch (lossBy) {
        case LossBy::kSettingsChange:
            sim::Unplug();
            Click(frame->WxCheckBoxLEDS);
            break;
        case LossBy::kLearnClick:
            sim::Unplug();
            Click(frame->WxButtonL[0]);
            break;
        case LossBy::kBuzzerChangeAfterBootloader:
            Click(frame->WxButtonBootloader);
            Choose(frame->WxChoiceSummer, 1);
            break;
        }
    }
};

TEST_P(BuzzerAfterReconnectTest, VersionQueryShowsTheBuzzerChoiceAgain)
{
    const HiddenBuzzerCase& c = GetParam();
    g_showBootloader = 1;
    MakeConnectedFrame();
    // Shown so that IsShownOnScreen reflects real visibility, not only the control's own flag.
    ShowOnScreen();
    ASSERT_TRUE(frame->WxChoiceSummer->IsShownOnScreen());

    // Each loss brings exactly the box its case names.
    wxTEST_DIALOG(LoseTheLink(c.lossBy), ExpectBox(*c.box));
    ASSERT_FALSE(frame->WxChoiceSummer->IsShown()) << "the loss did not hide it";
    ASSERT_TRUE(frame->tmrReconnect->IsRunning());

    sim::Plug();
    sim::ClearRecord();
    Tick(frame->tmrReconnect);
    ExpectConnected(frame);
    ASSERT_FALSE(sim::Commands().empty());
    EXPECT_EQ(">@", sim::Commands()[0]);
    EXPECT_TRUE(frame->WxChoiceSummer->IsShown());
    EXPECT_TRUE(frame->WxChoiceSummer->IsEnabled());
    // Redrawn so the on-screen check sees the choice laid out again after the reconnect.
    Repaint();
    EXPECT_TRUE(frame->WxChoiceSummer->IsShownOnScreen());
}

INSTANTIATE_TEST_SUITE_P(
    Losses, BuzzerAfterReconnectTest,
    ::testing::Values(HiddenBuzzerCase{"SettingsChange", LossBy::kSettingsChange, &kLongLossNotice},
                      HiddenBuzzerCase{"LearnClick", LossBy::kLearnClick, &kLongLossNotice},
                      HiddenBuzzerCase{"BuzzerChangeAfterTheBootloader", LossBy::kBuzzerChangeAfterBootloader,
                                       &kDataTransferError}),
    [](const ::testing::TestParamInfo<HiddenBuzzerCase>& info) { return info.param.name; });

TEST_F(LinkTest, KeepAliveLossThenCommandShowsTheShortText)
{
    MakeConnectedFrame();
    sim::Unplug();
    Tick(frame->tmrPoll);
    // The keep-alive loss already set the loss notice flag, so the command's failure brings the
    // short text, not the long notice.
    wxTEST_DIALOG(Click(frame->WxButtonBootloader), ExpectBox(kDataTransferError));
}

struct VersionCase {
    const char* answer;
    int before;
    int expected;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << '"' << c.answer << '"'; }

class FirmwareVersionTest : public LinkTest, public ::testing::WithParamInterface<VersionCase> {};

// Going by the cases: "V2.0" to "V2.5" found anywhere in the answer give 20 to 25. "V2.1 and V2.4"
// give 24 in either order. "V2.6", a lowercase "v2.3" or "V1.9" are not taken and leave the preset
// code unchanged.
TEST_P(FirmwareVersionTest, LastVersionFoundWinsAndNoneKeepsTheOldCode)
{
    const VersionCase& c = GetParam();
    g_firmwareVersion = static_cast<uint8_t>(c.before);
    sim::GetMemory().firmware = c.answer;
    MakeConnectedFrame();
    EXPECT_EQ(c.expected, g_firmwareVersion);
    // The slot count, text length and gauge range come out the same whatever version was found.
    EXPECT_EQ(64u, g_slotCount);
    EXPECT_EQ(26, g_textLength);
    EXPECT_EQ(68, frame->WxGaugeDaten->GetRange());
}

INSTANTIATE_TEST_SUITE_P(Answers, FirmwareVersionTest,
                         ::testing::Values(VersionCase{"Zindelbox V2.3", 1, 23},
                                           VersionCase{"V2.0", 1, 20},
                                           VersionCase{"V2.5 build 7", 1, 25},
                                           VersionCase{"V2.1 and V2.4", 1, 24},
                                           VersionCase{"V2.4 and V2.1", 1, 24},
                                           VersionCase{"V2.6", 1, 1},
                                           VersionCase{"v2.3", 1, 1},
                                           VersionCase{"Zindelbox V1.9", 22, 22}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                             // Named by index because the answers hold spaces and dots, which
                             // GoogleTest parameter names may not contain.
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(LinkTest, VersionCodeSurvivesAReconnectToAPagerWithoutOne)
{
    sim::GetMemory().firmware = "V2.2";
    MakeConnectedFrame();
    ASSERT_EQ(22, g_firmwareVersion);
    sim::Unplug();
    // The keep-alive finds the unplug, so the reconnect below starts over with a version query.
    Tick(frame->tmrPoll);
    sim::GetMemory().firmware = "old firmware";
    sim::Plug();
    Tick(frame->tmrReconnect);
    ExpectConnected(frame);
    // An answer without a version leaves the code of the earlier pager in place.
    EXPECT_EQ(22, g_firmwareVersion);
}

TEST_F(LinkTest, FailedVersionQueryStillSwitchesTheVersionColumn)
{
    sim::Plug();
    // The first write of the startup version query fails, so the frame comes up with a loss and
    // the long notice.
    sim::SetWriteFailFromWrite(1);
    wxTEST_DIALOG(MakeFrame(), ExpectBox(kLongLossNotice));
    // The version stays at 1, yet the version-dependent controls are still shown.
    EXPECT_EQ(1, g_firmwareVersion);
    EXPECT_TRUE(frame->WxRadioButton33B48->IsShown());
    EXPECT_TRUE(frame->WxCheckBoxAnbleiben->IsShown());
    ExpectDisconnected(frame);
}

TEST_F(LinkTest, BootloaderClosesTheLinkWithoutReconnecting)
{
    MakeConnectedFrame();
    // Enabled first so the test can see the bootloader command leave it enabled.
    frame->WxChoiceSummer->Enable(true);
    g_dataEntered = 1;
    sim::ClearRecord();
    Click(frame->WxButtonBootloader);
    ASSERT_EQ(std::vector<std::string>{">Bootloader"}, sim::Commands());
    ExpectDisconnected(frame);
    // The device is closed, but g_linkUp and g_dataEntered keep their values, and no reconnect
    // starts.
    EXPECT_EQ(1, g_linkUp);
    EXPECT_EQ(1, g_dataEntered);
    const PagerControls controls = ReadPagerControls(frame);
    EXPECT_FALSE(controls.settingsEnabled);
    EXPECT_FALSE(controls.dataEnabled);
    EXPECT_TRUE(controls.buzzerEnabled);
    EXPECT_TRUE(controls.buzzerShown);
    EXPECT_FALSE(frame->tmrReconnect->IsRunning());
    EXPECT_TRUE(frame->tmrPoll->IsRunning());
    const int polls = sim::PollCount();
    // The keep-alive timer keeps running but writes nothing while g_dev is null.
    Tick(frame->tmrPoll);  // idles: no device
    EXPECT_EQ(polls, sim::PollCount());

    // The next command fails at once and starts reconnecting.
    wxTEST_DIALOG(Click(frame->WxButtonBootloader), ExpectBox(kDataTransferError));
    EXPECT_TRUE(frame->tmrReconnect->IsRunning());
    EXPECT_EQ(0, g_dataEntered);
    Tick(frame->tmrReconnect);
    ExpectConnected(frame);
}

TEST_F(LinkTest, UnansweredBootloaderIsALinkLoss)
{
    MakeConnectedFrame();
    // An empty replacement gives the bootloader command no answer, so the exchange runs its full
    // wait before failing.
    sim::SetReplacement(">Bootloader", "");
    // A real wait: the pager never answers.
    wxTEST_DIALOG(Click(frame->WxButtonBootloader), ExpectBox(kDataTransferError));
    ExpectDisconnected(frame);
    EXPECT_TRUE(frame->tmrReconnect->IsRunning());
}

// A pager that opens but never answers: while its error box is up, reconnect
// ticks do nothing, so boxes never stack; after it, the next tick tries again.
TEST_F(LinkTest, SilentPagerBringsOneBoxAtATime)
{
    MakeFrame();
    sim::Plug();
    sim::SetSilentFromCommand(1);
    int enumerationsDuringBox = -1;
    wxTEST_DIALOG(Tick(frame->tmrReconnect),
                  ExpectBox(kDataTransferError).WhileShown([&] {
                      EXPECT_TRUE(frame->tmrReconnect->IsRunning());
                      const int before = sim::EnumerateCount();
                      Tick(frame->tmrReconnect, 5);
                      enumerationsDuringBox = sim::EnumerateCount() - before;
                  }));
    EXPECT_EQ(0, enumerationsDuringBox);
    // One open while the box was up; a second comes only after it closed.
    EXPECT_EQ(1, sim::OpenCount());
    EXPECT_TRUE(frame->tmrReconnect->IsRunning());

    // Once the box is gone, the next tick tries again.
    sim::SetSilentFromCommand(0);
    Tick(frame->tmrReconnect);
    ExpectConnected(frame);
    EXPECT_EQ(2, sim::OpenCount());
}

TEST_F(LinkTest, CloseWithAPagerClosesTheDevice)
{
    MakeConnectedFrame();
    ASSERT_TRUE(sim::HandleOpen());
    // Closing the window closes the device and stops both timers.
    CloseWindow();
    EXPECT_FALSE(sim::HandleOpen());
    EXPECT_EQ(nullptr, g_dev);
    EXPECT_FALSE(frame->tmrPoll->IsRunning());
    EXPECT_FALSE(frame->tmrReconnect->IsRunning());
    // The window is closed, so the pointer is cleared before Flush, and nothing later reaches the
    // window through it.
    frame = nullptr;
    Flush();
}

// "PC -> Pager" against the simulated pager: what reaches the pager, which
// boxes the user sees, and the window's state afterwards.
#include "tests/support/GuiTest.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "data/Cp1252.h"
#include "data/State.h"
#include "tests/support/RealDialog.h"

namespace {

using Clock = std::chrono::steady_clock;

const wxString kSuccess = wxT("Data transfer successful.");
const wxString kOverwriteQuestion =
    wxT("No data has been entered yet. Are you sure you want to overwrite the pager's memory?");

// The overwrite question: no parent, untranslated, Yes and No with No as the
// default, a question icon.
class ExpectOverwriteQuestion
    : public wxExpectModalBase<wxMessageDialog, ExpectOverwriteQuestion> {
public:
    explicit ExpectOverwriteQuestion(int answer, std::function<void()> whileShown = {})
        : m_answer(answer), m_whileShown(std::move(whileShown))
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(kOverwriteQuestion, dialog->GetMessage());
        EXPECT_EQ(wxT("Notice"), dialog->GetCaption());
        EXPECT_EQ(nullptr, dialog->GetParent());
        const long style = dialog->GetMessageDialogStyle();
        EXPECT_EQ(wxYES_NO, style & wxYES_NO);
        EXPECT_TRUE(style & wxNO_DEFAULT);
        EXPECT_TRUE(style & wxICON_QUESTION);
        if (m_whileShown) m_whileShown();
        return m_answer;
    }
    wxString GetDefaultDescription() const override { return wxT("the overwrite question"); }

private:
    int m_answer;
    std::function<void()> m_whileShown;
};

// A box with this text, and the moment it came up.
class ExpectBoxAt : public wxExpectModalBase<wxMessageDialog, ExpectBoxAt> {
public:
    ExpectBoxAt(const wxString& text, Clock::time_point* when) : m_text(text), m_when(when) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *m_when = Clock::now();
        EXPECT_EQ(m_text, dialog->GetMessage());
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return wxT("box \"") + m_text + wxT("\""); }

private:
    wxString m_text;
    Clock::time_point* m_when;
};

// 16 address bytes from one seed, never all zero for a seed below 0xEF.
void FillAddress(uint8_t address[16], uint8_t seed)
{
    for (int i = 0; i < 16; ++i) address[i] = static_cast<uint8_t>(seed + 1 + i * 0x11);
}

void SetRecord(unsigned slot, const std::string& text, uint8_t seed, uint8_t type)
{
    TransmitterRecord& record = g_transmitters[slot];
    SetSlotText(record, text.data(), text.size());
    if (type == 0)
        std::memset(record.address, 0, sizeof record.address);
    else
        FillAddress(record.address, seed);
    record.type = type;
}

std::string Hex(const uint8_t address[16])
{
    char digits[33];
    for (int i = 0; i < 16; ++i) std::snprintf(digits + 2 * i, 3, "%02X", address[i]);
    return std::string(digits, 32);
}

// The two commands of a slot as the pager must receive them.
std::string TextCommand(unsigned slot, const std::string& text)
{
    return ">SetzeT:" + std::to_string(slot) + " \x02" + text + "\x03 Ende";
}

std::string AddressCommand(unsigned slot, const TransmitterRecord& record)
{
    std::string command = ">SetzeA:" + std::to_string(slot) + " \x03" + Hex(record.address);
    if (record.type != 0) command += std::string(1, static_cast<char>(record.type)) + " Ende";
    return command;
}

std::vector<std::string> SlotCommands()
{
    std::vector<std::string> commands;
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        commands.push_back(TextCommand(slot, g_transmitters[slot].text));
        commands.push_back(AddressCommand(slot, g_transmitters[slot]));
    }
    return commands;
}

class PcToPagerTest : public GuiTest {
protected:
    // A connected window with data entered, unless the test says otherwise.
    void Connect()
    {
        MakeConnectedFrame();
        ASSERT_NE(nullptr, g_dev);
    }

    // The table and pager name as the program holds them, shown.
    void ShowTable()
    {
        frame->RefreshTransmitterPage();
        frame->ShowPagerName();
    }

    // Clicks "PC -> Pager" with an empty record.
    void Transfer()
    {
        sim::ClearRecord();
        Click(frame->WxButtonPcPager);
    }

    // The end of every run but a No: gauge back, controls on, keep-alive on.
    void ExpectRunEnded()
    {
        EXPECT_EQ(0, frame->WxGaugeDaten->GetValue());
        for (wxWindow* control :
             {static_cast<wxWindow*>(frame->WxButtonPcPager), static_cast<wxWindow*>(frame->WxButtonPagerPc),
              static_cast<wxWindow*>(frame->WxButtonOeffnen), static_cast<wxWindow*>(frame->WxButtonSpeichern),
              static_cast<wxWindow*>(frame->WxCheckBoxBatteriespannung),
              static_cast<wxWindow*>(frame->WxCheckBoxVibrationsmotor),
              static_cast<wxWindow*>(frame->WxEditPagername), static_cast<wxWindow*>(frame->WxEditT[0]),
              static_cast<wxWindow*>(frame->WxButtonL[0])})
            EXPECT_TRUE(control->IsEnabled()) << control->GetName();
        EXPECT_TRUE(frame->WxChoiceSummer->IsShown());
        EXPECT_TRUE(frame->tmrPoll->IsRunning());
    }
};

// Slot 3 with text, address and type; slot 4 freed by the program (type 0)
// with an empty text; slot 63 needs two digits.
TEST_F(PcToPagerTest, SlotCommandsReachThePagerByteForByte)
{
    Connect();
    TransmitterRecord& hello = g_transmitters[3];
    SetSlotText(hello, "Hello", 5);
    for (int i = 0; i < 16; ++i) hello.address[i] = static_cast<uint8_t>(i * 0x11);
    hello.type = 'B';
    SetRecord(4, "", 0, 0);
    SetRecord(63, "Last", 0x40, '7');
    g_dataEntered = 1;
    ShowTable();

    wxTEST_DIALOG(Transfer(), ExpectBox(kSuccess, wxT("Success")));

    const std::vector<std::string> commands = sim::Commands();
    ASSERT_EQ(133u, commands.size());
    EXPECT_EQ(std::string(">SetzeT:3 \x02Hello\x03 Ende"), commands[6]);
    EXPECT_EQ(std::string(">SetzeA:3 \x03"
                          "00112233445566778899AABBCCDDEEFFB Ende"),
              commands[7]);
    EXPECT_EQ(std::string(">SetzeT:4 \x02\x03 Ende"), commands[8]);
    // The type-0 slot's command ends right after the digits.
    EXPECT_EQ(std::string(">SetzeA:4 \x03") + std::string(32, '0'), commands[9]);
    EXPECT_EQ(std::string(">SetzeT:63 \x02Last\x03 Ende"), commands[126]);
    EXPECT_EQ(std::string(">SetzeA:63 \x03") + Hex(g_transmitters[63].address) + "7 Ende",
              commands[127]);

    const sim::Memory& pager = sim::GetMemory();
    EXPECT_EQ("Hello", pager.slots[3].text);
    EXPECT_EQ(0, std::memcmp(hello.address, pager.slots[3].address, 16));
    EXPECT_EQ('B', pager.slots[3].type);
    EXPECT_EQ("", pager.slots[4].text);
    EXPECT_EQ(0, pager.slots[4].type);
}

// A whole run: every slot in order, free ones included, then the five
// settings from the controls; what was typed into the shown page but not
// stored yet goes out too; the gauge moves before each slot and never
// passes its range; one box, the success box.
TEST_F(PcToPagerTest, CompleteRunWritesTableAndSettingsThenReportsSuccess)
{
    sim::GetMemory().firmware = "Zindelbox Pager V2.3";  // the buzzer choice counts
    Connect();
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        if (slot % 5 == 0)
            SetRecord(slot, slot % 10 == 0 ? "" : "kept text", 0, 0);
        else
            SetRecord(slot, "Slot " + std::to_string(slot + 1), static_cast<uint8_t>(slot),
                      static_cast<uint8_t>('A' + slot % 26));
    }
    SetRecord(62, std::string(26, 'x'), 62, 'Z');
    g_addressText = wxT("Stored name");
    g_dataEntered = 1;
    ShowTable();
    frame->WxEditT[2]->ChangeValue(wxT("Typed"));
    frame->WxEditPagername->ChangeValue(wxT("Typed name"));

    frame->WxCheckBoxBatteriespannung->SetValue(true);
    frame->WxCheckBoxVibrationsmotor->SetValue(true);
    frame->WxCheckBoxLEDS->SetValue(false);
    frame->WxChoiceSummer->SetSelection(1);
    g_eVibration = 0xF4;  // bits 4..7 go along unchanged
    frame->WxCheckBoxLadeEmpfang->SetValue(true);
    frame->WxCheckBoxAnbleiben->SetValue(false);
    frame->WxChoiceSprache->SetSelection(1);
    ASSERT_GT(g_firmwareVersion, 19);

    std::vector<int> gaugeAtCommand;
    sim::SetOnCommand([&](const std::string&) { gaugeAtCommand.push_back(frame->WxGaugeDaten->GetValue()); });

    wxTEST_DIALOG(Transfer(), ExpectBox(kSuccess, wxT("Success")));

    std::vector<std::string> expected = SlotCommands();
    EXPECT_EQ(TextCommand(2, "Typed"), expected[4]);
    expected.push_back(">Setze Debug:001");
    expected.push_back(">Setze E_Vibration:249");  // 0xF0 | vibration | silent
    expected.push_back(">Setze Konfiguration:1");
    expected.push_back(">Setze Adresstext:Typed name");
    expected.push_back(">Setze englisch\n");
    EXPECT_EQ(expected, sim::Commands());

    std::vector<int> expectedGauge;
    for (int slot = 1; slot <= 64; ++slot) expectedGauge.insert(expectedGauge.end(), {slot, slot});
    expectedGauge.insert(expectedGauge.end(), {64, 65, 66, 68, 68});
    EXPECT_EQ(expectedGauge, gaugeAtCommand);

    EXPECT_EQ(0xF9, g_eVibration);
    EXPECT_EQ(1, g_konfiguration);
    EXPECT_EQ(wxT("Typed name"), g_addressText);

    const sim::Memory& pager = sim::GetMemory();
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        const TransmitterRecord& record = g_transmitters[slot];
        EXPECT_EQ(std::string(record.text), pager.slots[slot].text) << slot;
        EXPECT_EQ(0, std::memcmp(record.address, pager.slots[slot].address, 16)) << slot;
        EXPECT_EQ(record.type, pager.slots[slot].type) << slot;
    }
    EXPECT_EQ(1, pager.debug);
    EXPECT_EQ(0xF9, pager.eVibration);
    EXPECT_EQ(1, pager.konfiguration);
    EXPECT_EQ("Typed name", pager.name);
    EXPECT_EQ(1, pager.sprache);
    ExpectRunEnded();
}

// The E_Vibration byte: the buzzer bits from the choice only with a firmware
// code above 19, vibration and LEDs from their boxes always, bits 4..7 kept.
struct EVibrationCase {
    uint8_t firmware;
    uint8_t before;
    int buzzerItem;  // wxNOT_FOUND: nothing selected
    bool vibration;
    bool leds;
    const char* sent;
};

void PrintTo(const EVibrationCase& c, std::ostream* out)
{
    *out << "firmware " << int(c.firmware) << ", byte " << int(c.before) << ", buzzer " << c.buzzerItem
         << " -> " << c.sent;
}

class PcToPagerEVibrationTest : public PcToPagerTest,
                                public ::testing::WithParamInterface<EVibrationCase> {};

TEST_P(PcToPagerEVibrationTest, ByteFollowsTheControls)
{
    const EVibrationCase& c = GetParam();
    Connect();
    g_dataEntered = 1;
    g_firmwareVersion = c.firmware;
    g_eVibration = c.before;
    frame->WxChoiceSummer->SetSelection(c.buzzerItem);
    frame->WxCheckBoxVibrationsmotor->SetValue(c.vibration);
    frame->WxCheckBoxLEDS->SetValue(c.leds);

    wxTEST_DIALOG(Transfer(), ExpectBox(kSuccess, wxT("Success")));

    const std::vector<std::string> commands = sim::Commands();
    ASSERT_EQ(133u, commands.size());
    EXPECT_EQ(std::string(">Setze E_Vibration:") + c.sent, commands[129]);
    EXPECT_EQ(std::atoi(c.sent), g_eVibration);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PcToPagerEVibrationTest,
    ::testing::Values(EVibrationCase{23, 0, 0, false, false, "002"},       // loud
                      EVibrationCase{23, 2, 1, false, false, "008"},       // loud to silent
                      EVibrationCase{23, 10, 2, false, false, "000"},      // both bits, off
                      EVibrationCase{20, 0xF0, 1, true, true, "253"},      // high bits kept
                      EVibrationCase{25, 8, wxNOT_FOUND, false, false, "002"},
                      EVibrationCase{19, 10, 2, false, false, "010"},      // choice ignored
                      EVibrationCase{1, 8, 0, true, false, "009"},
                      EVibrationCase{19, 0x0F, 1, false, false, "010"}));  // boxes always

// No to the question, or any answer but Yes: nothing is sent, nothing
// changes, the keep-alive runs.
class PcToPagerDeclineTest : public PcToPagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(PcToPagerDeclineTest, OverwriteQuestionLeavesEverythingAsItWas)
{
    Connect();
    ASSERT_EQ(0, g_dataEntered);
    SetRecord(0, "In table", 1, 'A');
    ShowTable();
    frame->WxEditT[0]->ChangeValue(wxT("Typed only"));
    frame->tmrPoll->Stop();
    const uint8_t eVibration = g_eVibration;

    wxTEST_DIALOG(Transfer(), ExpectOverwriteQuestion(GetParam()));

    EXPECT_TRUE(sim::Commands().empty());
    EXPECT_EQ(0, sim::PollCount());
    EXPECT_STREQ("In table", g_transmitters[0].text);  // nothing stored
    EXPECT_EQ(wxT("Typed only"), frame->WxEditT[0]->GetValue());
    EXPECT_EQ(eVibration, g_eVibration);
    EXPECT_TRUE(frame->WxButtonPcPager->IsEnabled());
    EXPECT_TRUE(frame->WxEditT[0]->IsEnabled());
    EXPECT_TRUE(frame->WxChoiceSummer->IsShown());
    EXPECT_TRUE(frame->tmrPoll->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Answers, PcToPagerDeclineTest, ::testing::Values(wxID_NO, wxID_CANCEL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == wxID_NO ? "No" : "Cancel");
                         });

// The question as GTK shows it, left with Escape or its close box: both
// decline as No does. The pager holds data of its own that the empty table
// would overwrite.
class PcToPagerLeaveQuestionTest : public PcToPagerTest, public ::testing::WithParamInterface<Dismissal> {};

TEST_P(PcToPagerLeaveQuestionTest, LeavingTheShownQuestionWritesNothing)
{
    sim::Slot& own = sim::GetMemory().slots[7];
    own.text = "Pager's own";
    FillAddress(own.address, 0x77);
    own.type = 'P';
    sim::GetMemory().name = "Im Pager";
    Connect();
    ASSERT_EQ(0, g_dataEntered);
    const sim::Memory pager = sim::GetMemory();
    ShowOnScreen();
    frame->tmrPoll->Stop();
    sim::ClearRecord();

    {
        RealMessageBox question(GetParam());
        RunInEventLoop([&] { Click(frame->WxButtonPcPager); });
        ASSERT_TRUE(question.Shown());
        EXPECT_EQ(std::string(kOverwriteQuestion.utf8_str()), question.Text());
        EXPECT_EQ("Notice", question.Title());
        EXPECT_TRUE(question.Dismissed());
    }

    EXPECT_TRUE(sim::WrittenReports().empty());
    ExpectSamePagerData(pager, sim::GetMemory());
    EXPECT_TRUE(frame->tmrPoll->IsRunning());
    EXPECT_TRUE(frame->WxButtonPcPager->IsEnabled());
    EXPECT_TRUE(frame->WxEditT[0]->IsEnabled());
    EXPECT_EQ(0, frame->WxGaugeDaten->GetValue());
}

INSTANTIATE_TEST_SUITE_P(Ways, PcToPagerLeaveQuestionTest,
                         ::testing::Values(Dismissal::kEscapeKey, Dismissal::kCloseBox),
                         [](const ::testing::TestParamInfo<Dismissal>& info) {
                             return std::string(info.param == Dismissal::kEscapeKey ? "EscapeKey" : "CloseBox");
                         });

TEST_F(PcToPagerTest, OverwriteQuestionYesWritesThePager)
{
    Connect();
    ASSERT_EQ(0, g_dataEntered);
    SetRecord(7, "Seven", 7, 'C');
    ShowTable();

    wxTEST_DIALOG(Transfer(), ExpectOverwriteQuestion(wxID_YES), ExpectBox(kSuccess, wxT("Success")));

    EXPECT_EQ(133u, sim::Commands().size());
    EXPECT_EQ("Seven", sim::GetMemory().slots[7].text);
    EXPECT_EQ(0, g_dataEntered);  // the run itself does not mark data as entered
    ExpectRunEnded();
}

// Each way of entering data lets the next write go without the question.
struct DataEntry {
    const char* name;
    std::function<void(GuiTest&, KalvorinFrm&)> enter;
};

void PrintTo(const DataEntry& c, std::ostream* out) { *out << c.name; }

class PcToPagerNoQuestionTest : public PcToPagerTest,
                                public ::testing::WithParamInterface<DataEntry> {
public:
    // Exposes the fixture's drivers to the table's actions.
    static void ClickIn(GuiTest& test, wxWindow* control) { static_cast<PcToPagerNoQuestionTest&>(test).Click(control); }
    static void TickIn(GuiTest& test, wxTimer* timer) { static_cast<PcToPagerNoQuestionTest&>(test).Tick(timer); }
};

TEST_P(PcToPagerNoQuestionTest, NoQuestionAfterDataWasEntered)
{
    Connect();
    ASSERT_EQ(0, g_dataEntered);
    GetParam().enter(*this, *frame);
    ASSERT_EQ(1, g_dataEntered) << GetParam().name;

    // The only box is the success box: an overwrite question would fail here.
    wxTEST_DIALOG(Transfer(), ExpectBox(kSuccess, wxT("Success")));
    EXPECT_EQ(133u, sim::Commands().size());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PcToPagerNoQuestionTest,
    ::testing::Values(
        DataEntry{"read",
                  [](GuiTest& test, KalvorinFrm& frame) {
                      PcToPagerNoQuestionTest::ClickIn(test, frame.WxButtonPagerPc);
                  }},
        DataEntry{"delete",
                  [](GuiTest& test, KalvorinFrm& frame) {
                      PcToPagerNoQuestionTest::ClickIn(test, frame.WxButtonE[2]);
                  }},
        DataEntry{"learn",
                  [](GuiTest& test, KalvorinFrm& frame) {
                      PcToPagerNoQuestionTest::ClickIn(test, frame.WxButtonL[1]);
                      uint8_t address[16];
                      FillAddress(address, 0x21);
                      sim::QueueReport(sim::LearnReport(address, 'L'));
                      for (int tick = 0; tick < 30 && g_dataEntered == 0; ++tick)
                          PcToPagerNoQuestionTest::TickIn(test, frame.tmrLearn);
                  }},
        DataEntry{"load",
                  [](GuiTest& test, KalvorinFrm& frame) {
                      const wxString path = TempPagPath();
                      ASSERT_FALSE(path.empty());
                      wxTEST_DIALOG(PcToPagerNoQuestionTest::ClickIn(test, frame.WxButtonSpeichern),
                                    ExpectFile(path));
                      ASSERT_EQ(0, g_dataEntered);  // saving enters nothing
                      wxTEST_DIALOG(PcToPagerNoQuestionTest::ClickIn(test, frame.WxButtonOeffnen),
                                    ExpectFile(path));
                  }}),
    [](const ::testing::TestParamInfo<DataEntry>& info) { return std::string(info.param.name); });

// A link loss forgets that data was entered: the question comes back.
TEST_F(PcToPagerTest, QuestionReturnsAfterTheLinkWasLost)
{
    Connect();
    g_dataEntered = 1;
    sim::Unplug();
    Tick(frame->tmrPoll);
    ASSERT_EQ(nullptr, g_dev);
    sim::Plug();
    Tick(frame->tmrReconnect);
    ASSERT_NE(nullptr, g_dev);

    wxTEST_DIALOG(Transfer(), ExpectOverwriteQuestion(wxID_NO));
    EXPECT_TRUE(sim::Commands().empty());
}

// The text of slot 5 is refused: its address still goes, slot 6 and the
// settings do not; one link-error box, after the one-second wait.
TEST_F(PcToPagerTest, RefusedTextEndsTheRunAfterItsAddress)
{
    Connect();
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
        SetRecord(slot, "New " + std::to_string(slot), static_cast<uint8_t>(slot), 'N');
    g_dataEntered = 1;
    ShowTable();
    sim::Slot& untouched = sim::GetMemory().slots[6];
    untouched.text = "Pager's own";
    FillAddress(untouched.address, 0x66);
    untouched.type = 'P';
    const sim::Slot before = untouched;
    sim::SetReplacement(">SetzeT:5 ", "Pos:5 Text", false);
    Clock::time_point lastCommand{};
    sim::SetOnCommand([&](const std::string&) { lastCommand = Clock::now(); });
    Clock::time_point boxShown{};

    wxTEST_DIALOG(Transfer(), ExpectBoxAt(kDataTransferError, &boxShown));

    std::vector<std::string> expected = SlotCommands();
    expected.resize(12);  // slots 0..5, the address of slot 5 last
    EXPECT_EQ(expected, sim::Commands());
    EXPECT_GE(boxShown - lastCommand, std::chrono::milliseconds(990));

    const sim::Memory& pager = sim::GetMemory();
    EXPECT_EQ("New 4", pager.slots[4].text);
    EXPECT_EQ("", pager.slots[5].text);
    EXPECT_EQ(0, std::memcmp(g_transmitters[5].address, pager.slots[5].address, 16));
    EXPECT_EQ(before.text, pager.slots[6].text);
    EXPECT_EQ(0, std::memcmp(before.address, pager.slots[6].address, 16));
    EXPECT_EQ(before.type, pager.slots[6].type);
    EXPECT_EQ(0, pager.debug);
    EXPECT_NE(nullptr, g_dev);  // a refusal leaves the link up
    ExpectRunEnded();
}


// For its lifetime, records each pause before the language: how many
// commands had gone out and the last report read by then. With `sleep` the
// program's own pause follows; without, the run goes straight on.
class PausesSeen {
public:
    struct Pause {
        size_t commandsSent;
        std::string lastRead;
    };

    explicit PausesSeen(bool sleep) : m_programs(g_pauseBeforeLanguage), m_sleep(sleep)
    {
        s_current = this;
        g_pauseBeforeLanguage = [] { s_current->Seen(); };
    }
    ~PausesSeen()
    {
        g_pauseBeforeLanguage = m_programs;
        s_current = nullptr;
    }
    PausesSeen(const PausesSeen&) = delete;
    PausesSeen& operator=(const PausesSeen&) = delete;

    std::vector<Pause> seen;

private:
    void Seen()
    {
        const std::vector<std::string> read = sim::Delivered();
        seen.push_back({sim::Commands().size(), read.empty() ? std::string() : read.back()});
        if (m_sleep) m_programs();
    }

    static PausesSeen* s_current;
    void (*m_programs)();
    bool m_sleep;
};

PausesSeen* PausesSeen::s_current = nullptr;

// The pager needs a second before it takes the language: the run pauses
// once, after the pager name's answer has come and before the language
// command goes out, and that pause lasts a second.
TEST_F(PcToPagerTest, WaitsOneSecondBetweenTheNameAndTheLanguage)
{
    Connect();
    g_dataEntered = 1;
    frame->WxChoiceSprache->SetSelection(1);
    std::vector<Clock::time_point> receivedAt;
    sim::SetOnCommand([&](const std::string&) { receivedAt.push_back(Clock::now()); });
    const PausesSeen pauses(true);

    wxTEST_DIALOG(Transfer(), ExpectBox(kSuccess, wxT("Success")));

    const std::vector<std::string> commands = sim::Commands();
    ASSERT_EQ(133u, commands.size());
    ASSERT_EQ(commands.size(), receivedAt.size());
    ASSERT_EQ(0u, commands[131].rfind(">Setze Adresstext:", 0)) << commands[131];
    ASSERT_EQ(">Setze englisch\n", commands[132]);
    ASSERT_EQ(1u, pauses.seen.size());
    EXPECT_EQ(132u, pauses.seen[0].commandsSent) << "the name last, the language not yet";
    EXPECT_EQ(DeliveredWith("Setze Adresstext"), pauses.seen[0].lastRead) << "the name's answer read";
    // A second, less what the clocks may round away.
    const auto pauseMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(receivedAt[132] - receivedAt[131]).count();
    EXPECT_GE(pauseMs, 990) << "before the language";
}

// Answers without the step's key words, with the link up. A step that
// reports its own failure lets the run go on, but the run then never ends
// with the success box.
struct Refusal {
    const char* name;
    const char* prefix;
    const char* answer;
    size_t commandsSent;  // of the run's 133
    bool success;
};

void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }

class PcToPagerRefusalTest : public PcToPagerTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PcToPagerRefusalTest, BoxesAndCommandsSent)
{
    const Refusal& c = GetParam();
    Connect();
    g_dataEntered = 1;
    sim::SetReplacement(c.prefix, c.answer, false);

    if (c.success) {
        wxTEST_DIALOG(Transfer(), ExpectBox(kSuccess, wxT("Success")));
    } else {
        wxTEST_DIALOG(Transfer(), ExpectBox(kDataTransferError));
    }
    EXPECT_EQ(c.commandsSent, sim::Commands().size());
    EXPECT_NE(nullptr, g_dev);
    ExpectRunEnded();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PcToPagerRefusalTest,
    ::testing::Values(
        Refusal{"AddressOfSlot0WithoutTakenOver", ">SetzeA:0 ", "Pos:0 Adresse", 2, false},
        Refusal{"TextOfSlot63WithoutPos", ">SetzeT:63 ", "Text uebernommen", 128, false},
        Refusal{"DebugWithoutTakenOver", ">Setze Debug", "Setze Debug", 129, false},
        Refusal{"DebugWithoutItsWord", ">Setze Debug", "Setze uebernommen", 129, false},
        Refusal{"EVibrationWithoutItsWord", ">Setze E_Vibration", "Setze uebernommen", 130, false},
        // name and language still go out after a refused Konfiguration
        Refusal{"KonfigurationWithoutItsWord", ">Setze Konfiguration", "Setze uebernommen", 133, false},
        Refusal{"KonfigurationNeedsOnlyItsWord", ">Setze Konfiguration", "Konfiguration", 133, true},
        Refusal{"NameWithoutTakenOver", ">Setze Adresstext", "Setze Adresstext", 132, false},
        Refusal{"NameWithoutItsWords", ">Setze Adresstext", "Adresstext uebernommen", 132, false},
        Refusal{"LanguageWithoutTakenOver", ">Setze deutsch", "Setze Sprache", 133, false},
        Refusal{"LanguageUnknown", ">Setze deutsch", "Fehler", 133, false}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The pager-name command carries at most the first 45 bytes of the name, so
// it always fits one report; an empty name is sent as such.
struct NameCase {
    const char* name;
    std::string pagerName;
    std::string sent;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class PcToPagerNameTest : public PcToPagerTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PcToPagerNameTest, NameCommand)
{
    const NameCase& c = GetParam();
    Connect();
    g_dataEntered = 1;
    // As a file or a pager's answer would leave it: in the program and shown.
    g_addressText = FromCp1252(c.pagerName);
    ShowTable();

    wxTEST_DIALOG(Transfer(), ExpectBox(kSuccess, wxT("Success")));

    const std::vector<std::string> commands = sim::Commands();
    ASSERT_EQ(133u, commands.size());
    EXPECT_EQ(">Setze Adresstext:" + c.sent, commands[131]);
    EXPECT_EQ(c.sent, sim::GetMemory().name);
}

const std::string kSixty = "123456789-123456789-123456789-123456789-123456789-123456789-";

INSTANTIATE_TEST_SUITE_P(
    Names, PcToPagerNameTest,
    ::testing::Values(NameCase{"Empty", "", ""}, NameCase{"Short", "Zindel", "Zindel"},
                      NameCase{"NonAscii", "K\xFC" "che", "K\xFC" "che"},
                      NameCase{"FortyFive", kSixty.substr(0, 45), kSixty.substr(0, 45)},
                      NameCase{"Sixty", kSixty, kSixty.substr(0, 45)}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// ---- Closing the window during the run ----

// After a close the window is hidden, the device closed and nothing more
// written; the window goes once the handler has returned.
class PcToPagerCloseTest : public PcToPagerTest, public ::testing::WithParamInterface<int> {
protected:
    void ExpectClosedAndGone(wxWeakRef<KalvorinFrm>& alive) { ExpectClosedThenDestroyed(alive); }
};

// The close arrives in the yield after command k; no box comes after it,
// and the run does not pause before the language once it has seen the
// close.
TEST_P(PcToPagerCloseTest, CloseInARunsYield)
{
    const int k = GetParam();
    Connect();
    g_dataEntered = 1;
    wxWeakRef<KalvorinFrm> alive(frame);
    int seen = 0;
    sim::SetOnCommand([&](const std::string&) {
        EXPECT_FALSE(frame->IsClosing()) << "command written after the close";
        if (++seen == k) wxQueueEvent(frame, new wxCloseEvent(wxEVT_CLOSE_WINDOW, frame->GetId()));
    });
    const PausesSeen pauses(false);

    if (k == 133) {
        // The language is the last command: the close comes in the final yield.
        wxTEST_DIALOG(Transfer(), ExpectBox(kSuccess, wxT("Success")));
    } else {
        Transfer();
    }
    // After the name the pause comes before the next yield, the close after it.
    EXPECT_EQ(k >= 132 ? 1u : 0u, pauses.seen.size());

    // A slot's address follows its text without a yield.
    const bool text = k <= 128 && k % 2 == 1;
    EXPECT_EQ(static_cast<size_t>(text ? k + 1 : k), sim::Commands().size());
    ExpectClosedAndGone(alive);
}

INSTANTIATE_TEST_SUITE_P(AtCommand, PcToPagerCloseTest,
                         ::testing::Values(1, 2, 63, 128, 129, 130, 131, 132, 133),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Command" + std::to_string(info.param);
                         });

// Closed while the overwrite question is up, then Yes: nothing is sent.
TEST_F(PcToPagerCloseTest, CloseDuringTheOverwriteQuestion)
{
    Connect();
    wxWeakRef<KalvorinFrm> alive(frame);
    wxTEST_DIALOG(Transfer(), ExpectOverwriteQuestion(wxID_YES, [&] { frame->Close(); }));

    EXPECT_TRUE(sim::Commands().empty());
    EXPECT_EQ(0, sim::PollCount());
    ExpectClosedAndGone(alive);
}

// Closed while the success box is up: the end of the run starts no timer.
TEST_F(PcToPagerCloseTest, CloseInsideTheSuccessBox)
{
    Connect();
    g_dataEntered = 1;
    wxWeakRef<KalvorinFrm> alive(frame);
    size_t writtenAtClose = 0;
    wxTEST_DIALOG(Transfer(), ExpectBox(kSuccess, wxT("Success")).WhileShown([&] {
        frame->Close();
        writtenAtClose = sim::WrittenReports().size();
    }));

    EXPECT_EQ(writtenAtClose, sim::WrittenReports().size());
    ExpectClosedAndGone(alive);
}

}  // namespace

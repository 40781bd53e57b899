// "Pager -> PC" in the real window against the simulated pager.
#include "tests/support/GuiTest.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "data/Cp1252.h"
#include "data/SettingsBits.h"
#include "data/State.h"

namespace {

const char kTypes[] = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz#$%";

// 64 different slots: texts of every length 1..26 (some with single-byte
// letters above 0x7F), addresses with high and low digits, 64 types.
void FillPagerSlots()
{
    sim::Memory& m = sim::GetMemory();
    for (unsigned i = 0; i < 64; ++i) {
        sim::Slot& slot = m.slots[i];
        std::string text = "S" + std::to_string(i) + (i % 3 == 0 ? "\xE4\xF6" : "-");
        while (text.size() < 1 + i % 26) text += static_cast<char>('a' + text.size() % 26);
        slot.text = text.substr(0, 26);
        for (unsigned k = 0; k < 16; ++k)
            slot.address[k] = static_cast<uint8_t>(i * 37 + k * 11 + 0x5A);
        slot.type = static_cast<uint8_t>(kTypes[i]);
    }
}

void SetPagerSettings()
{
    sim::Memory& m = sim::GetMemory();
    m.name = "Pager Gamma";
    m.debug = 1;
    m.eVibration = 13;  // vibration, LEDs, buzzer silent
    m.konfiguration = 3;
    m.sprache = 1;
}

// The table before the run: full-length texts and an address and type that
// no pager slot has, so every slot the run reads must be rewritten whole.
void FillTableWithOldData()
{
    for (TransmitterRecord& record : g_transmitters) {
        SetSlotText(record, "OLDOLDOLDOLDOLDOLDOLDOLDOL", 26);
        std::memset(record.address, 0xEE, sizeof record.address);
        record.type = 'z';
    }
}

std::string TableText(unsigned slot) { return g_transmitters[slot].text; }

void ExpectSlotFromPager(unsigned i)
{
    const sim::Slot& slot = sim::GetMemory().slots[i];
    EXPECT_EQ(slot.text, TableText(i)) << "slot " << i;
    EXPECT_EQ(0, std::memcmp(slot.address, g_transmitters[i].address, 16)) << "slot " << i;
    EXPECT_EQ(slot.type, g_transmitters[i].type) << "slot " << i;
}

void ExpectSlotOld(unsigned i, bool textToo)
{
    if (textToo) {
        EXPECT_EQ("OLDOLDOLDOLDOLDOLDOLDOLDOL", TableText(i)) << "slot " << i;
    }
    for (uint8_t byte : g_transmitters[i].address) EXPECT_EQ(0xEE, byte) << "slot " << i;
    EXPECT_EQ('z', g_transmitters[i].type) << "slot " << i;
}

std::vector<std::string> SlotCommands(unsigned upTo)
{
    std::vector<std::string> commands;
    for (unsigned i = 0; i < upTo; ++i) {
        commands.push_back(">LeseT:" + std::to_string(i));
        commands.push_back(">LeseA:" + std::to_string(i));
    }
    return commands;
}

const std::vector<std::string> kSettingsCommands = {">List Konfiguration", ">List Adresstext",
                                                    ">List Debug", ">List E_Vibration",
                                                    ">List Sprache"};

std::vector<std::string> FullRunCommands()
{
    std::vector<std::string> commands = SlotCommands(64);
    commands.insert(commands.end(), kSettingsCommands.begin(), kSettingsCommands.end());
    return commands;
}

class PagerToPcTest : public GuiTest {
protected:
    void TearDown() override
    {
        sim::SetOnCommand(nullptr);
        GuiTest::TearDown();
    }

    // A connected window whose controls hold the defaults of a fresh pager,
    // then the pager's memory gets this test's content.
    void Connect()
    {
        MakeConnectedFrame();
        FillPagerSlots();
        SetPagerSettings();
        FillTableWithOldData();
        sim::ClearRecord();
    }

    void ExpectRunEnded()
    {
        EXPECT_EQ(0, frame->WxGaugeDaten->GetValue());
        EXPECT_TRUE(frame->WxButtonPagerPc->IsEnabled());
        EXPECT_TRUE(frame->WxButtonPcPager->IsEnabled());
        EXPECT_TRUE(frame->tmrPoll->IsRunning());
        EXPECT_EQ(g_addressText, frame->WxEditPagername->GetValue());
    }
};

TEST_F(PagerToPcTest, FullRunCopiesThePagerAndCountsTo68)
{
    sim::GetMemory().firmware = "Zindelbox Pager V2.3";  // the buzzer follows the pager
    Connect();
    ASSERT_FALSE(frame->WxCheckBoxBatteriespannung->GetValue());
    std::vector<std::pair<std::string, int>> gaugeAtCommand;
    sim::SetOnCommand([&](const std::string& command) {
        gaugeAtCommand.emplace_back(command, frame->WxGaugeDaten->GetValue());
    });

    Click(frame->WxButtonPagerPc);

    const std::vector<std::string> expected = FullRunCommands();
    ASSERT_EQ(expected, sim::Commands());
    ASSERT_EQ(expected.size(), gaugeAtCommand.size());
    // Each command sees the value the previous one left: one step per text
    // read, one per settings step up to the fourth, 68 before the language.
    for (unsigned i = 0; i < 64; ++i) {
        EXPECT_EQ(static_cast<int>(i), gaugeAtCommand[2 * i].second) << expected[2 * i];
        EXPECT_EQ(static_cast<int>(i + 1), gaugeAtCommand[2 * i + 1].second) << expected[2 * i + 1];
    }
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(64 + s, gaugeAtCommand[128 + s].second) << kSettingsCommands[s];
    EXPECT_EQ(68, gaugeAtCommand.back().second);

    for (unsigned i = 0; i < 64; ++i) ExpectSlotFromPager(i);
    EXPECT_EQ(wxString(wxT("Pager Gamma")), g_addressText);
    EXPECT_TRUE(frame->WxCheckBoxBatteriespannung->GetValue());
    EXPECT_EQ(13, g_eVibration);
    EXPECT_TRUE(frame->WxCheckBoxVibrationsmotor->GetValue());
    EXPECT_TRUE(frame->WxCheckBoxLEDS->GetValue());
    EXPECT_EQ(kBuzzerSilent, frame->WxChoiceSummer->GetSelection());
    EXPECT_TRUE(frame->WxCheckBoxLadeEmpfang->GetValue());
    EXPECT_TRUE(frame->WxCheckBoxAnbleiben->GetValue());
    EXPECT_EQ(1, frame->WxChoiceSprache->GetSelection());
    EXPECT_EQ(0, g_konfiguration);
    EXPECT_EQ(1, g_dataEntered);
    EXPECT_TRUE(sim::HandleOpen());
    ExpectRunEnded();
    // The shown page is the first one: its rows show the new texts.
    EXPECT_EQ(FromCp1252(sim::GetMemory().slots[0].text), frame->WxEditT[0]->GetValue());
    EXPECT_EQ(FromCp1252(sim::GetMemory().slots[15].text), frame->WxEditT[15]->GetValue());
}

// A pager holding 12 (LEDs, buzzer silent) must read back as 12, not as the
// low bits of one digit; the log keeps the raw third character.
class PagerToPcVibrationTest : public PagerToPcTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PagerToPcVibrationTest, TwelveReadsBackWhole)
{
    const bool oldFirmware = GetParam();
    sim::GetMemory().firmware = oldFirmware ? "Zindelbox Pager V1.9" : "Zindelbox Pager V2.3";
    Connect();
    sim::GetMemory().eVibration = 12;
    sim::GetMemory().sprache = 0;
    frame->WxChoiceSummer->SetSelection(kBuzzerLoud);
    frame->WxCheckBoxVibrationsmotor->SetValue(true);
    frame->WxRichTextRX->Clear();

    Click(frame->WxButtonPagerPc);

    EXPECT_EQ(12, g_eVibration);
    EXPECT_TRUE(frame->WxCheckBoxLEDS->GetValue());
    EXPECT_FALSE(frame->WxCheckBoxVibrationsmotor->GetValue());
    EXPECT_EQ(oldFirmware ? kBuzzerLoud : kBuzzerSilent, frame->WxChoiceSummer->GetSelection());
    // The raw third character after the colon, and no line end: the next
    // answer follows at once.
    const std::string vibration = DeliveredWith("E_Vibration");
    const size_t colon = vibration.find(':');
    ASSERT_LT(colon + 3, vibration.size());
    const std::string lines = AsLogged(vibration) + "\nv:" + vibration[colon + 3] +
                              AsLogged(DeliveredWith("Sprache")) + "\n";
    EXPECT_NE(std::string::npos, RxLog().find(lines)) << RxLog();
    ExpectRunEnded();
}

INSTANTIATE_TEST_SUITE_P(Firmware, PagerToPcVibrationTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Old" : "New");
                         });

// ---- Text answers with both key words: the run goes on ----

struct TextCase {
    const char* id;
    std::string answer;
    std::string text;  // what slot 12 holds afterwards
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.id; }

class PagerToPcTextTest : public PagerToPcTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(PagerToPcTextTest, SlotTextFromAnswer)
{
    const TextCase& c = GetParam();
    Connect();
    SetSlotText(g_transmitters[12], "kept", 4);
    sim::SetReplacement(">LeseT:12", c.answer);

    Click(frame->WxButtonPagerPc);

    EXPECT_EQ(c.text, TableText(12));
    const sim::Slot& slot = sim::GetMemory().slots[12];
    EXPECT_EQ(0, std::memcmp(slot.address, g_transmitters[12].address, 16));
    EXPECT_EQ(FullRunCommands(), sim::Commands());
    ExpectSlotFromPager(11);
    ExpectSlotFromPager(13);
    EXPECT_EQ(wxString(wxT("Pager Gamma")), g_addressText);
    ExpectRunEnded();
}

const TextCase kTextCases[] = {
    {"NoTextKeyEmpties", "Pos:12 Ende", ""},
    {"EtxBeforeTextEmpties", "Pos:12 \x03Text:other Ende", ""},
    {"NoEtxEmpties", "Pos:12 Text:other Ende", ""},
    {"EmptyText", "Pos:12 Text:\x03 Ende", ""},
    {"FirstEtxEnds", "Pos:12 Text:ab\x03" "cd\x03 Ende", "ab"},
    {"LongTextCutAt26", "Pos:12 Text:ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\x03 Ende",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"SingleByteText", "Pos:12 Text:Caf\xE9 \xFC\x03 Ende", "Caf\xE9 \xFC"},
};

INSTANTIATE_TEST_SUITE_P(Answers, PagerToPcTextTest, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                             return std::string(info.param.id);
                         });

// ---- A text answer without "Pos:" or "Ende" stops the run at its slot ----

const wxString kOverwriteQuestion =
    wxT("No data has been entered yet. Are you sure you want to overwrite the pager's memory?");

struct TextStopCase {
    const char* id;
    std::string answer;
};

void PrintTo(const TextStopCase& c, std::ostream* os) { *os << c.id; }

class PagerToPcTextStopTest : public PagerToPcTest, public ::testing::WithParamInterface<TextStopCase> {};

// Slot 7's text answer cannot be used: one link-error box, its address is
// not asked for, slot 7 and the later ones keep their old content, no
// settings are read, and the table does not count as read. The next
// "PC -> Pager" asks first; No leaves the pager's slot 7 as it is.
TEST_P(PagerToPcTextStopTest, StopsAtSlot7AndTheNextWriteAsks)
{
    Connect();
    ASSERT_EQ(0, g_dataEntered);
    const wxString nameBefore = g_addressText;
    sim::SetReplacement(">LeseT:7", GetParam().answer);
    std::vector<std::string> sentAtBox;
    wxTEST_DIALOG(Click(frame->WxButtonPagerPc),
                  ExpectBox(kDataTransferError).WhileShown([&] { sentAtBox = sim::Commands(); }));

    std::vector<std::string> expected = SlotCommands(7);
    expected.push_back(">LeseT:7");
    EXPECT_EQ(expected, sim::Commands());
    EXPECT_EQ(expected, sentAtBox);
    for (unsigned i = 0; i < 7; ++i) ExpectSlotFromPager(i);
    for (unsigned i = 7; i < 64; ++i) ExpectSlotOld(i, true);
    EXPECT_EQ(nameBefore, g_addressText);
    EXPECT_FALSE(frame->WxCheckBoxBatteriespannung->GetValue());
    EXPECT_EQ(0, g_dataEntered);
    EXPECT_TRUE(sim::HandleOpen());
    ExpectRunEnded();

    const sim::Memory pager = sim::GetMemory();
    ASSERT_NE(pager.slots[7].text, TableText(7));
    sim::ClearRecord();
    wxTEST_DIALOG(Click(frame->WxButtonPcPager),
                  ExpectBox(kOverwriteQuestion, wxT("Notice"), wxID_NO));
    EXPECT_TRUE(sim::Commands().empty());
    EXPECT_EQ(pager.slots[7].text, sim::GetMemory().slots[7].text);
    ExpectSamePagerData(pager, sim::GetMemory());
}

const TextStopCase kTextStopCases[] = {
    {"NoPos", "Text:other\x03 Ende"},
    {"NoEnde", "Pos:7 Text:other\x03"},
    {"NeitherKeyWord", "Text:other\x03"},
    // What a learn report that came in place of the answer looks like.
    {"LearnReport", "Sender empfangen Adresse:" + std::string(32, 'A') + "L"},
};

INSTANTIATE_TEST_SUITE_P(Answers, PagerToPcTextStopTest, ::testing::ValuesIn(kTextStopCases),
                         [](const ::testing::TestParamInfo<TextStopCase>& info) {
                             return std::string(info.param.id);
                         });

// ---- An address answer that cannot be used stops the run at its slot ----

struct AddressCase {
    const char* id;
    std::string answer;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.id; }

class PagerToPcStopTest : public PagerToPcTest,
                          public ::testing::WithParamInterface<AddressCase> {};

const std::string kHex32 = "0123456789ABCDEF0123456789abcdef";

TEST_P(PagerToPcStopTest, StopsAtSlot10)
{
    Connect();
    const wxString nameBefore = g_addressText;
    sim::SetReplacement(">LeseA:10", GetParam().answer);
    std::vector<std::string> sentAtBox;
    wxTEST_DIALOG(Click(frame->WxButtonPagerPc),
                  ExpectBox(kDataTransferError).WhileShown([&] { sentAtBox = sim::Commands(); }));

    EXPECT_EQ(SlotCommands(11), sim::Commands());
    EXPECT_EQ(SlotCommands(11), sentAtBox);
    for (unsigned i = 0; i < 10; ++i) ExpectSlotFromPager(i);
    EXPECT_EQ(sim::GetMemory().slots[10].text, TableText(10));
    ExpectSlotOld(10, false);
    for (unsigned i = 11; i < 64; ++i) ExpectSlotOld(i, true);
    // No settings were read.
    EXPECT_EQ(nameBefore, g_addressText);
    EXPECT_FALSE(frame->WxCheckBoxBatteriespannung->GetValue());
    // Not all of the table came in: the overwrite question stays armed.
    EXPECT_EQ(0, g_dataEntered);
    EXPECT_TRUE(sim::HandleOpen());
    ExpectRunEnded();
}

const AddressCase kAddressCases[] = {
    {"NoEtx", "Pos:10 Ende"},
    {"DigitsOneShort", "Pos:10 Ende\x03" + kHex32.substr(0, 31)},
    {"DigitsCutShort", "Pos:10 Ende\x03" + kHex32.substr(0, 20)},
    {"EtxAtEnd", "Pos:10 Ende\x03"},
    {"NoPos", "Ende\x03" + kHex32 + "X"},
    {"NoEnde", "Pos:10 \x03" + kHex32 + "X"},
    // 64 characters, so no NUL came: the type after the digits was cut off.
    {"FullReportTypeCutOff", std::string(20, 'w') + "Pos:10 Ende\x03" + kHex32},
};

INSTANTIATE_TEST_SUITE_P(Answers, PagerToPcStopTest, ::testing::ValuesIn(kAddressCases),
                         [](const ::testing::TestParamInfo<AddressCase>& info) {
                             return std::string(info.param.id);
                         });

// A run that stops at slot 3 with the link up leaves the overwrite question
// as it was: armed, the next "PC -> Pager" asks, and No leaves the pager's
// memory as it is; disarmed by earlier data, it stays so.
class PagerToPcStopFlagTest : public PagerToPcTest, public ::testing::WithParamInterface<int> {};

TEST_P(PagerToPcStopFlagTest, StoppedRunLeavesTheFlag)
{
    const int before = GetParam();
    Connect();
    g_dataEntered = before;
    sim::SetReplacement(">LeseA:3", "Pos:3 Ende");
    wxTEST_DIALOG(Click(frame->WxButtonPagerPc), ExpectBox(kDataTransferError));
    ASSERT_EQ(SlotCommands(4), sim::Commands());
    ASSERT_TRUE(sim::HandleOpen());
    EXPECT_EQ(before, g_dataEntered);
    if (before != 0) return;

    const sim::Memory pager = sim::GetMemory();
    sim::ClearRecord();
    wxTEST_DIALOG(Click(frame->WxButtonPcPager),
                  ExpectBox(wxT("No data has been entered yet. Are you sure you want to overwrite the "
                                "pager's memory?"),
                            wxT("Notice"), wxID_NO));
    EXPECT_TRUE(sim::Commands().empty());
    ExpectSamePagerData(pager, sim::GetMemory());
}

INSTANTIATE_TEST_SUITE_P(FlagBefore, PagerToPcStopFlagTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param ? "Set" : "Clear");
                         });

// Digits in either case, pairs in order, the type right after them; an
// answer that ends after the digits is a slot of type 0 (whatever follows
// its NUL), and the run goes on.
struct TypeCase {
    const char* id;
    std::string tail;
    uint8_t type;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.id; }

class PagerToPcTypeTest : public PagerToPcTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(PagerToPcTypeTest, AddressDigitsAndType)
{
    Connect();
    sim::SetReplacement(">LeseA:30", "Pos:30 Ende\x03" + kHex32 + GetParam().tail);
    Click(frame->WxButtonPagerPc);

    const uint8_t want[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                              0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(0, std::memcmp(want, g_transmitters[30].address, 16));
    EXPECT_EQ(GetParam().type, g_transmitters[30].type);
    EXPECT_EQ(FullRunCommands(), sim::Commands());
    ExpectSlotFromPager(31);
    EXPECT_EQ(wxString(wxT("Pager Gamma")), g_addressText);
    ExpectRunEnded();
}

INSTANTIATE_TEST_SUITE_P(Answers, PagerToPcTypeTest,
                         ::testing::Values(TypeCase{"TypeX", "X", 'X'},
                                           TypeCase{"TypeXAndMore", "X Ende\r\n", 'X'},
                                           TypeCase{"EndsAfterDigits", "", 0},
                                           TypeCase{"NulAfterDigits", std::string("\0X Ende", 7), 0}),
                         [](const ::testing::TestParamInfo<TypeCase>& info) {
                             return std::string(info.param.id);
                         });

// ---- The pager goes away during the run ----

TEST_F(PagerToPcTest, UnplugDuringRunEndsWithOneBoxAndControlsEnabled)
{
    Connect();
    sim::SetOnCommand([](const std::string& command) {
        if (command == ">LeseT:20") sim::Unplug();
    });
    wxTEST_DIALOG(Click(frame->WxButtonPagerPc), ExpectBox(kDataTransferError));

    // The unanswered text read logs its failure; the address read of the
    // same slot then fails at once without a write.
    EXPECT_NE(std::string::npos, RxLog().find("USB Write ERR")) << RxLog();
    std::vector<std::string> expected = SlotCommands(20);
    expected.push_back(">LeseT:20");
    EXPECT_EQ(expected, sim::Commands());
    for (unsigned i = 0; i < 20; ++i) ExpectSlotFromPager(i);
    for (unsigned i = 20; i < 64; ++i) ExpectSlotOld(i, true);
    EXPECT_FALSE(sim::HandleOpen());
    EXPECT_EQ(0, g_dataEntered);
    ExpectRunEnded();
}

// ---- A settings step that fails ends the settings there ----

struct StepCase {
    const char* id;
    int failStep;  // 0 Konfiguration, 1 Adresstext, 2 Debug, 3 E_Vibration, 4 Sprache
    std::string answer;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.id; }

class PagerToPcStepTest : public PagerToPcTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PagerToPcStepTest, OneBoxAndLaterStepsSkipped)
{
    const StepCase& c = GetParam();
    Connect();
    const wxString nameBefore = g_addressText;
    sim::SetReplacement(kSettingsCommands[c.failStep], c.answer);
    std::vector<std::string> sentAtBox;
    wxTEST_DIALOG(Click(frame->WxButtonPagerPc),
                  ExpectBox(kDataTransferError).WhileShown([&] { sentAtBox = sim::Commands(); }));

    std::vector<std::string> expected = SlotCommands(64);
    expected.insert(expected.end(), kSettingsCommands.begin(),
                    kSettingsCommands.begin() + c.failStep + 1);
    EXPECT_EQ(expected, sim::Commands());
    EXPECT_EQ(expected, sentAtBox);

    // Steps before the failed one took effect; it and the later ones did not.
    EXPECT_EQ(c.failStep > 0, frame->WxCheckBoxLadeEmpfang->GetValue());
    EXPECT_EQ(c.failStep > 0, frame->WxCheckBoxAnbleiben->GetValue());
    EXPECT_EQ(c.failStep > 1 ? wxString(wxT("Pager Gamma")) : nameBefore, g_addressText);
    EXPECT_EQ(c.failStep > 2, frame->WxCheckBoxBatteriespannung->GetValue());
    EXPECT_EQ(c.failStep > 3 ? 13 : 0, g_eVibration);
    EXPECT_EQ(c.failStep > 3, frame->WxCheckBoxLEDS->GetValue());
    EXPECT_EQ(0, frame->WxChoiceSprache->GetSelection());
    for (unsigned i = 0; i < 64; ++i) ExpectSlotFromPager(i);
    // The whole table came in: written back without the question.
    EXPECT_EQ(1, g_dataEntered);
    EXPECT_TRUE(sim::HandleOpen());
    ExpectRunEnded();
}

const StepCase kStepCases[] = {
    {"KonfigurationKeyMissing", 0, "Fehler: unbekannter Befehl"},
    {"AdresstextKeyMissing", 1, "Name: Pager Gamma\r\n"},
    {"DebugKeyMissing", 2, "Batterie:1"},
    {"EVibrationKeyMissing", 3, "Summer:013"},
    {"EVibrationBlankThird", 3, "E_Vibration:13 "},
    {"EVibrationTooShort", 3, "E_Vibration:1"},
    {"SpracheKeyMissing", 4, "Language:1"},
};

INSTANTIATE_TEST_SUITE_P(Answers, PagerToPcStepTest, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             return std::string(info.param.id);
                         });

// ---- Closing the window during the run ----

class PagerToPcCloseTest : public PagerToPcTest, public ::testing::WithParamInterface<int> {};

// The close arrives in the yield after command k. From then on nothing may
// be written, no box may come, the device is closed at once, and the window
// lives until the handler has returned.
TEST_P(PagerToPcCloseTest, CloseInARunsYield)
{
    const int k = GetParam();
    Connect();
    wxWeakRef<KalvorinFrm> alive(frame);
    int seen = 0;
    sim::SetOnCommand([&](const std::string&) {
        EXPECT_FALSE(frame->IsClosing()) << "command written after the close";
        if (++seen == k) wxQueueEvent(frame, new wxCloseEvent(wxEVT_CLOSE_WINDOW, frame->GetId()));
    });

    Click(frame->WxButtonPagerPc);

    // E_Vibration and Sprache go out back to back; every other command is
    // followed by a yield.
    const int sent = (k == 132) ? 133 : k;
    EXPECT_EQ(static_cast<size_t>(sent), sim::Commands().size());
    ExpectClosedThenDestroyed(alive);
}

// The first text and address reads, one in the middle, the last address
// read and each settings read.
INSTANTIATE_TEST_SUITE_P(AtCommand, PagerToPcCloseTest,
                         ::testing::Values(1, 2, 61, 128, 129, 130, 131, 132, 133),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Command" + std::to_string(info.param);
                         });

// The close arrives while the run's error box is up.
TEST_F(PagerToPcTest, CloseInsideTheRunsErrorBox)
{
    Connect();
    sim::SetReplacement(">LeseA:10", "Pos:10 Ende");
    wxWeakRef<KalvorinFrm> alive(frame);
    size_t writtenAtClose = 0;
    wxTEST_DIALOG(Click(frame->WxButtonPagerPc),
                  ExpectBox(kDataTransferError).WhileShown([&] {
                      frame->Close();
                      writtenAtClose = sim::WrittenReports().size();
                  }));

    ASSERT_TRUE(alive);
    EXPECT_EQ(writtenAtClose, sim::WrittenReports().size());
    ExpectClosedThenDestroyed(alive);
}

}  // namespace

// Reading a pager with "Pager -> PC" and writing a blank one with
// "PC -> Pager" copies the first pager into the second: every slot and
// every setting, cleared slots of type 0 included, also through a .pag
// file and against a pager that answers late.
#include "tests/support/GuiTest.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "data/State.h"

namespace {

const wxString kSuccess = wxT("Data transfer successful.");

struct Settings {
    const char* name;
    std::string firmware;
    std::string pagerName;
    int debug;
    int eVibration;
    int konfiguration;
    int sprache;
};

// Pager A: slots of every length, single-byte texts beyond ASCII (on the
// shown page too, where they pass through the edits), free slots, many types.
sim::Memory PagerA(const Settings& settings)
{
    sim::Memory a;
    a.firmware = settings.firmware;
    a.name = settings.pagerName;
    a.debug = settings.debug;
    a.eVibration = settings.eVibration;
    a.konfiguration = settings.konfiguration;
    a.sprache = settings.sprache;
    static const char* const kTypes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        sim::Slot& s = a.slots[slot];
        if (slot % 9 == 4) continue;  // free: no address, type 0, no text
        s.text = alphabet.substr(0, slot % 27);
        for (int i = 0; i < 16; ++i) s.address[i] = static_cast<uint8_t>(slot * 7 + i * 13 + 1);
        s.type = static_cast<uint8_t>(kTypes[slot % 35]);
    }
    a.slots[0].text = "K\xFC" "che";            // ü
    a.slots[1].text = "\x80uro \xE9t\xE9 \x9F";  // € é Ÿ
    a.slots[2].text = std::string(26, 'W');
    a.slots[17].text = "Tor Nord \xC4\xD6\xDC\xDF";  // off the shown page
    return a;
}

// A pager used for a while: slots cleared by the tool (no address, type 0)
// that kept their texts, beginning with slot 0; type-0 slots that hold a
// text and an address; slots of other types; the last slot blank.
sim::Memory PagerWithClearedSlots()
{
    sim::Memory a;
    a.firmware = "Zindelbox Pager V2.3";
    a.name = "Werkstatt";
    a.debug = 1;
    a.eVibration = 13;  // vibration, LEDs, buzzer silent: a .pag keeps it whole
    a.konfiguration = 2;
    a.sprache = 1;
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        sim::Slot& s = a.slots[slot];
        const std::string number = std::to_string(slot + 1);
        switch (slot % 4) {
        case 0: s.text = "Cleared " + number; break;
        case 1:
            s.text = "Type 0 " + number;
            for (int i = 0; i < 16; ++i) s.address[i] = static_cast<uint8_t>(slot * 5 + i * 17 + 3);
            break;
        default:
            s.text = (slot % 4 == 2 ? "Type K " : "T\xE4ter ") + number;
            for (int i = 0; i < 16; ++i) s.address[i] = static_cast<uint8_t>(slot * 11 + i * 7 + 1);
            s.type = static_cast<uint8_t>(slot % 4 == 2 ? 'K' : '1' + slot % 9);
            break;
        }
    }
    a.slots[63] = sim::Slot();
    return a;
}

void PrintTo(const Settings& c, std::ostream* out) { *out << c.name; }

class RoundTripBase : public GuiTest {
protected:
    // Everything a read may bring, set so that only the read can bring it.
    void ForgetTheWindow()
    {
        for (TransmitterRecord& record : g_transmitters) {
            SetSlotText(record, "junk", 4);
            std::memset(record.address, 0xEE, sizeof record.address);
            record.type = 'z';
        }
        g_addressText = wxT("Someone else");
        g_eVibration = 0xF0;
        frame->WxCheckBoxBatteriespannung->SetValue(!frame->WxCheckBoxBatteriespannung->GetValue());
        frame->WxCheckBoxVibrationsmotor->SetValue(!frame->WxCheckBoxVibrationsmotor->GetValue());
        frame->WxCheckBoxLEDS->SetValue(!frame->WxCheckBoxLEDS->GetValue());
        frame->WxCheckBoxLadeEmpfang->SetValue(!frame->WxCheckBoxLadeEmpfang->GetValue());
        frame->WxCheckBoxAnbleiben->SetValue(!frame->WxCheckBoxAnbleiben->GetValue());
        frame->WxChoiceSummer->SetSelection((frame->WxChoiceSummer->GetSelection() + 1) % 3);
        frame->WxChoiceSprache->SetSelection(1 - frame->WxChoiceSprache->GetSelection());
        frame->RefreshTransmitterPage();
        frame->ShowPagerName();
    }

    // "Pager -> PC": no box (the harness fails on any), all 133 commands.
    // Returns its seconds.
    double ReadPager()
    {
        sim::ClearRecord();
        const auto start = std::chrono::steady_clock::now();
        Click(frame->WxButtonPagerPc);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(133u, sim::Commands().size());
        return took.count();
    }

    // "PC -> Pager" into `pager`, which becomes the simulated pager's memory:
    // only the success box, all 133 commands. Returns its seconds.
    double WritePager(const sim::Memory& pager)
    {
        sim::GetMemory() = pager;
        sim::ClearRecord();
        const auto start = std::chrono::steady_clock::now();
        wxTEST_DIALOG(Click(frame->WxButtonPcPager), ExpectBox(kSuccess, wxT("Success")));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(133u, sim::Commands().size());
        return took.count();
    }
};

using PagerCopyTest = RoundTripBase;

class RoundTripTest : public RoundTripBase, public ::testing::WithParamInterface<Settings> {};

TEST_P(RoundTripTest, BlankPagerBecomesACopyOfTheReadOne)
{
    const sim::Memory a = PagerA(GetParam());
    sim::GetMemory() = a;
    MakeConnectedFrame();
    ASSERT_NE(nullptr, g_dev);
    ForgetTheWindow();

    ReadPager();
    ASSERT_EQ(1, g_dataEntered);
    ExpectTableHolds(a);
    ExpectWindowShows(a, frame);

    WritePager(sim::Memory());  // pager B, blank
    ExpectSamePagerData(a, sim::GetMemory());
}

INSTANTIATE_TEST_SUITE_P(
    Pagers, RoundTripTest,
    ::testing::Values(
        // LEDs, vibration and the silent buzzer: a two-digit byte
        Settings{"SilentWithLeds", "Zindelbox Pager V2.3", "K\xFC" "che Nord", 1, 13, 3, 1},
        Settings{"LoudEmptyName", "Zindelbox Pager V2.0", "", 0, 2, 2, 0},
        // bits 4..7 have no control and still go along
        Settings{"HighBits", "Zindelbox Pager V2.5", "Zindelbox 1234", 0, 0xF5, 1, 1},
        Settings{"DefaultName", "Zindelbox Pager V2.3", "  Zindelbox  ", 1, 0, 0, 0},
        // without a version code above 19 the buzzer bits go back as read
        Settings{"OldFirmware", "Zindelbox Pager V1.9", "Alt", 1, 12, 1, 0}),
    [](const ::testing::TestParamInfo<Settings>& info) { return std::string(info.param.name); });

// A fresh pager reads without a box: all 64 slots free with type 0 and no
// text, and every setting is the pager's.
TEST_F(PagerCopyTest, BlankPagerReadsAsFreeSlotsOfTypeZero)
{
    MakeConnectedFrame();
    ASSERT_NE(nullptr, g_dev);
    ForgetTheWindow();
    const sim::Memory blank = sim::GetMemory();

    ReadPager();

    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        EXPECT_TRUE(SlotIsFree(g_transmitters[slot])) << "slot " << slot;
        EXPECT_EQ(0, g_transmitters[slot].type) << "slot " << slot;
        EXPECT_STREQ("", g_transmitters[slot].text) << "slot " << slot;
    }
    ExpectWindowShows(blank, frame);
    for (int row = 0; row < kRowCount; ++row) EXPECT_EQ(wxT("free"), frame->WxEditID[row]->GetValue());
}

// Read pager A, delete two more slots, write pager B and read it back, then
// save a .pag file, open it and write a third blank pager: each time the
// same slots and settings, cleared slots with their texts and type 0.
TEST_F(PagerCopyTest, ClearedSlotsGoThroughReadDeleteWriteAndFile)
{
    const sim::Memory a = PagerWithClearedSlots();
    sim::GetMemory() = a;
    MakeConnectedFrame();
    ASSERT_NE(nullptr, g_dev);
    ForgetTheWindow();

    ReadPager();
    ExpectTableHolds(a);
    ExpectWindowShows(a, frame);

    // Delete slot 3 (page 1, row 3) and slot 24 (page 2, row 8): both keep
    // their texts and become free with type 0.
    sim::Memory expected = a;
    Click(frame->WxButtonE[2]);
    Click(frame->WxRadioButton17B32);
    Click(frame->WxButtonE[7]);
    for (unsigned slot : {2u, 23u}) {
        std::memset(expected.slots[slot].address, 0, 16);
        expected.slots[slot].type = 0;
    }
    ExpectTableHolds(expected);

    WritePager(sim::Memory());  // pager B, blank
    const sim::Memory b = sim::GetMemory();
    ExpectSameSlots(expected, b);
    ExpectSameSettings(a, b);

    ForgetTheWindow();
    ReadPager();
    ExpectTableHolds(expected);
    ExpectWindowShows(b, frame);

    const wxString path = TempPagPath();
    ASSERT_FALSE(path.empty());
    wxTEST_DIALOG(Click(frame->WxButtonSpeichern), ExpectFile(path));
    ForgetTheWindow();
    wxTEST_DIALOG(Click(frame->WxButtonOeffnen), ExpectFile(path));
    ExpectTableHolds(expected);
    ExpectWindowShows(a, frame);

    WritePager(sim::Memory());  // pager C, blank
    ExpectSameSlots(expected, sim::GetMemory());
    ExpectSameSettings(a, sim::GetMemory());
}

// Both transfers and the round trip against a pager that answers each
// command only after 3 ms, 8 ms (more than one of the tool's 5 ms polls) or
// 20 ms, and replies to every keep-alive at once: everything arrives, the
// only box is the success box. The times go to the test's output.
class SlowPagerRoundTripTest : public RoundTripBase, public ::testing::WithParamInterface<int> {};

TEST_P(SlowPagerRoundTripTest, EverythingArrives)
{
    const int latencyMs = GetParam();
    const sim::Memory a = PagerWithClearedSlots();
    sim::GetMemory() = a;
    sim::SetLatencyMs(latencyMs);
    sim::SetPollAnswer("Poll ok", 0);
    MakeConnectedFrame();
    ASSERT_NE(nullptr, g_dev);
    ForgetTheWindow();

    const double read = ReadPager();
    ExpectTableHolds(a);
    ExpectWindowShows(a, frame);

    const double write = WritePager(sim::Memory());
    const sim::Memory b = sim::GetMemory();
    ExpectSamePagerData(a, b);

    ForgetTheWindow();
    const double readBack = ReadPager();
    ExpectTableHolds(b);
    ExpectWindowShows(b, frame);

    std::printf("answers after %2d ms: Pager -> PC %.2f s, PC -> Pager %.2f s, round trip %.2f s, "
                "read back %.2f s\n",
                latencyMs, read, write, read + write, readBack);
}

INSTANTIATE_TEST_SUITE_P(Latency, SlowPagerRoundTripTest, ::testing::Values(3, 8, 20),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "AnswerAfter" + std::to_string(info.param) + "ms";
                         });

}  // namespace

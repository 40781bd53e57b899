// Reading a pager with "Pager -> PC" and writing a blank one with
// "PC -> Pager" copies the first pager into the second: every slot and
// every setting.
#include "tests/support/GuiTest.h"

#include <ostream>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>

#include "data/State.h"

namespace {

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
        if (slot % 9 == 4) continue;  // free: no address, type '0', no text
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

void PrintTo(const Settings& c, std::ostream* out) { *out << c.name; }

class RoundTripTest : public GuiTest, public ::testing::WithParamInterface<Settings> {};

TEST_P(RoundTripTest, BlankPagerBecomesACopyOfTheReadOne)
{
    const sim::Memory a = PagerA(GetParam());
    sim::GetMemory() = a;
    MakeConnectedFrame();
    ASSERT_NE(nullptr, g_dev);

    // Only the read may bring A's settings into the window.
    frame->WxCheckBoxBatteriespannung->SetValue(!a.debug);
    frame->WxCheckBoxVibrationsmotor->SetValue(!(a.eVibration & 1));
    frame->WxCheckBoxLEDS->SetValue(!(a.eVibration & 4));
    frame->WxCheckBoxLadeEmpfang->SetValue(!(a.konfiguration & 1));
    frame->WxCheckBoxAnbleiben->SetValue(!(a.konfiguration & 2));
    frame->WxChoiceSprache->SetSelection(a.sprache ? 0 : 1);
    g_eVibration = static_cast<uint8_t>(~a.eVibration);
    g_addressText = wxT("Someone else");
    frame->RefreshTransmitterPage();

    Click(frame->WxButtonPagerPc);
    ASSERT_EQ(1, g_dataEntered);

    sim::GetMemory() = sim::Memory();  // pager B, blank
    wxTEST_DIALOG(Click(frame->WxButtonPcPager), ExpectBox(wxT("Data transfer successful."), wxT("Success")));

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

}  // namespace

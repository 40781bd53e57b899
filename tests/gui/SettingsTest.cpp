// The pager's settings in the real window: the five reads after a
// connection and the seven handlers that send a change at once.
#include "tests/support/GuiTest.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "data/Cp1252.h"
#include "data/SettingsBits.h"
#include "data/State.h"

namespace {

const std::vector<std::string> kConnectSequence = {
    ">@", ">List Adresstext", ">List Debug", ">List E_Vibration", ">List Konfiguration",
    ">List Sprache"};

// Everything a settings read may touch.
struct Snapshot {
    wxString name;
    bool battery = false;
    bool vibration = false;
    bool leds = false;
    bool charging = false;
    bool stayOn = false;
    int buzzer = 0;
    int language = 0;
    int eVibration = 0;
    int konfiguration = 0;
};

Snapshot Take(const KalvorinFrm* f)
{
    Snapshot s;
    s.name = g_addressText;
    s.battery = f->WxCheckBoxBatteriespannung->GetValue();
    s.vibration = f->WxCheckBoxVibrationsmotor->GetValue();
    s.leds = f->WxCheckBoxLEDS->GetValue();
    s.charging = f->WxCheckBoxLadeEmpfang->GetValue();
    s.stayOn = f->WxCheckBoxAnbleiben->GetValue();
    s.buzzer = f->WxChoiceSummer->GetSelection();
    s.language = f->WxChoiceSprache->GetSelection();
    s.eVibration = g_eVibration;
    s.konfiguration = g_konfiguration;
    return s;
}

void ExpectSnapshot(const Snapshot& want, const Snapshot& got)
{
    EXPECT_EQ(want.name, got.name) << "pager name";
    EXPECT_EQ(want.battery, got.battery) << "battery voltage";
    EXPECT_EQ(want.vibration, got.vibration) << "vibration";
    EXPECT_EQ(want.leds, got.leds) << "LEDs";
    EXPECT_EQ(want.charging, got.charging) << "receive while charging";
    EXPECT_EQ(want.stayOn, got.stayOn) << "stay on after charging";
    EXPECT_EQ(want.buzzer, got.buzzer) << "buzzer item";
    EXPECT_EQ(want.language, got.language) << "language item";
    EXPECT_EQ(want.eVibration, got.eVibration) << "g_eVibration";
    EXPECT_EQ(want.konfiguration, got.konfiguration) << "g_konfiguration";
}

// What one read must leave behind. A field left empty must keep the value it
// had before the read.
struct Want {
    std::optional<wxString> name;
    std::optional<bool> battery, vibration, leds, charging, stayOn;
    std::optional<int> buzzer, language, eVibration;
    bool box = false;
    std::string vLine;    // the line logged after the E_Vibration answer, before the next one
    std::string rxLacks;  // must not stand in the RX log

    Want& Name(const wxString& v) { name = v; return *this; }
    Want& Battery(bool v) { battery = v; return *this; }
    Want& Vibration(bool v) { vibration = v; return *this; }
    Want& Leds(bool v) { leds = v; return *this; }
    Want& Charging(bool v) { charging = v; return *this; }
    Want& StayOn(bool v) { stayOn = v; return *this; }
    Want& Buzzer(int v) { buzzer = v; return *this; }
    Want& Language(int v) { language = v; return *this; }
    Want& EVibration(int v) { eVibration = v; return *this; }
    Want& Box() { box = true; return *this; }
    Want& VLine(const std::string& v) { vLine = v; return *this; }
    Want& RxLacks(const std::string& v) { rxLacks = v; return *this; }
};

struct ReadCase {
    const char* id;
    const char* command;
    std::string answer;
    bool oldFirmware;  // a version answer without "V2.x": code stays 1
    Want want;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.id; }

class SettingsReadTest : public GuiTest, public ::testing::WithParamInterface<ReadCase> {
protected:
    // Moves every field the case expects to change away from its expected
    // value, so a read that does nothing cannot pass.
    void PresetAwayFrom(const ReadCase& c)
    {
        const Want& w = c.want;
        if (w.name) g_addressText = wxT("preset name");
        if (w.battery) frame->WxCheckBoxBatteriespannung->SetValue(!*w.battery);
        if (w.vibration) frame->WxCheckBoxVibrationsmotor->SetValue(!*w.vibration);
        if (w.leds) frame->WxCheckBoxLEDS->SetValue(!*w.leds);
        if (w.charging) frame->WxCheckBoxLadeEmpfang->SetValue(!*w.charging);
        if (w.stayOn) frame->WxCheckBoxAnbleiben->SetValue(!*w.stayOn);
        // An item the pager's byte would not give, so a buzzer that should
        // keep its item shows whether it did.
        if (w.buzzer)
            frame->WxChoiceSummer->SetSelection((*w.buzzer + 1) % 3);
        else if (std::string(c.command) == ">List E_Vibration")
            frame->WxChoiceSummer->SetSelection(kBuzzerLoud);
        if (w.language) frame->WxChoiceSprache->SetSelection(1 - *w.language);
        if (w.eVibration) g_eVibration = static_cast<uint8_t>(*w.eVibration ^ 0xFF);
    }
};

Snapshot Apply(Snapshot s, const Want& w)
{
    if (w.name) s.name = *w.name;
    if (w.battery) s.battery = *w.battery;
    if (w.vibration) s.vibration = *w.vibration;
    if (w.leds) s.leds = *w.leds;
    if (w.charging) s.charging = *w.charging;
    if (w.stayOn) s.stayOn = *w.stayOn;
    if (w.buzzer) s.buzzer = *w.buzzer;
    if (w.language) s.language = *w.language;
    if (w.eVibration) s.eVibration = *w.eVibration;
    return s;
}

// The pager first connects with these settings; the case then replaces one
// answer of the next connection's reads.
void SetBaselineMemory(bool oldFirmware)
{
    sim::Memory& m = sim::GetMemory();
    m.name = "Pager Alpha";
    m.debug = 1;
    m.eVibration = 5;  // vibration and LEDs, buzzer off
    m.konfiguration = 1;
    m.sprache = 1;
    m.firmware = oldFirmware ? "Zindelbox Pager V1.9" : "Zindelbox Pager V2.3";
}

TEST_P(SettingsReadTest, OneAnswerOfTheReconnectReads)
{
    const ReadCase& c = GetParam();
    SetBaselineMemory(c.oldFirmware);
    MakeConnectedFrame();
    ASSERT_EQ(c.oldFirmware ? 1 : 23, g_firmwareVersion);

    // Lose the link quietly through the keep-alive, then let it come back.
    sim::Unplug();
    Tick(frame->tmrPoll);
    ASSERT_FALSE(sim::HandleOpen());
    sim::Plug();

    PresetAwayFrom(c);
    const Snapshot before = Take(frame);
    frame->WxRichTextRX->Clear();
    sim::SetReplacement(c.command, c.answer);
    sim::ClearRecord();

    std::vector<std::string> sentBeforeBox;
    if (c.want.box) {
        wxTEST_DIALOG(Tick(frame->tmrReconnect), ExpectBox(kDataTransferError).WhileShown([&] {
                          sentBeforeBox = sim::Commands();
                      }));
        // The one box comes after all five reads.
        EXPECT_EQ(kConnectSequence, sentBeforeBox);
    } else {
        Tick(frame->tmrReconnect);
    }

    EXPECT_EQ(kConnectSequence, sim::Commands());
    ExpectSnapshot(Apply(before, c.want), Take(frame));
    EXPECT_EQ(g_addressText, frame->WxEditPagername->GetValue());
    EXPECT_TRUE(frame->tmrPoll->IsRunning());
    if (!c.want.vLine.empty()) {
        // Appended at once: it stands between its answer and the next one.
        const std::string lines = AsLogged(c.answer) + "\n" + c.want.vLine + "\n" +
                                  AsLogged(DeliveredWith("Konfiguration")) + "\n";
        EXPECT_NE(std::string::npos, RxLog().find(lines)) << RxLog();
    }
    if (!c.want.rxLacks.empty()) {
        EXPECT_EQ(std::string::npos, RxLog().find(c.want.rxLacks)) << RxLog();
    }
}

const char kAdr[] = ">List Adresstext";
const char kDbg[] = ">List Debug";
const char kVib[] = ">List E_Vibration";
const char kKonf[] = ">List Konfiguration";
const char kLang[] = ">List Sprache";

const ReadCase kReadCases[] = {
    // E_Vibration: the whole number after the colon.
    {"Vib012NewFirmware", kVib, "E_Vibration:012", false,
     Want().EVibration(12).Vibration(false).Leds(true).Buzzer(kBuzzerSilent)
         .VLine("v:012")},
    {"Vib012OldFirmwareKeepsBuzzer", kVib, "E_Vibration:012", true,
     Want().EVibration(12).Vibration(false).Leds(true).RxLacks("v:")},
    {"Vib010BothBuzzerBitsIsLoud", kVib, "E_Vibration:010", false,
     Want().EVibration(10).Vibration(false).Leds(false).Buzzer(kBuzzerLoud)
         .VLine("v:010")},
    {"Vib013", kVib, "E_Vibration:013", false,
     Want().EVibration(13).Vibration(true).Leds(true).Buzzer(kBuzzerSilent)},
    {"Vib300KeepsLowByte", kVib, "E_Vibration:300", false,
     Want().EVibration(44).Vibration(false).Leds(true).Buzzer(kBuzzerSilent)
         .VLine("v:044")},
    {"VibBlankThirdFails", kVib, "E_Vibration:01 ", false, Want().Box().RxLacks("v:")},
    {"VibControlThirdFails", kVib, "E_Vibration:01\x01", false, Want().Box()},
    {"VibHighByteThirdFails", kVib, "E_Vibration:01\xB5", false, Want().Box()},
    {"VibTooShortFails", kVib, "E_Vibration:01", false, Want().Box()},
    {"VibNoColonFails", kVib, "E_Vibration 012", false, Want().Box()},
    {"VibKeyMissingFails", kVib, "Summer:012", false, Want().Box()},
    // Debug: one character above the blank, odd checks the box.
    {"Debug1", kDbg, "Debug:1", false, Want().Battery(true)},
    {"Debug2", kDbg, "Debug:2", false, Want().Battery(false)},
    {"DebugBlankIsNoError", kDbg, "Debug: 1", false, Want().Battery(false)},
    {"DebugNoColon", kDbg, "Debug", false, Want().Battery(false)},
    {"DebugKeyMissingFails", kDbg, "Batterie:0", false, Want().Box()},
    // Konfiguration: both boxes from one digit; g_konfiguration untouched.
    {"Konf3", kKonf, "Konfiguration:3", false, Want().Charging(true).StayOn(true)},
    {"Konf2", kKonf, "Konfiguration:2", false, Want().Charging(false).StayOn(true)},
    {"KonfLetterIsNoError", kKonf, "Konfiguration:x", false,
     Want().Charging(false).StayOn(false)},
    {"KonfNoColon", kKonf, "Konfiguration 3", false, Want().Charging(false).StayOn(false)},
    {"KonfKeyMissingFails", kKonf, "Setze uebernommen:3", false, Want().Box()},
    // Sprache: zero is German, any other digit English, a letter German.
    {"Lang0", kLang, "Sprache:0", false, Want().Language(0)},
    {"Lang1", kLang, "Sprache:1", false, Want().Language(1)},
    {"Lang9", kLang, "Sprache:9", false, Want().Language(1)},
    {"LangLetter", kLang, "Sprache:e", false, Want().Language(0)},
    {"LangNoColon", kLang, "Sprache 1", false, Want().Language(0)},
    {"LangKeyMissingFails", kLang, "Language:0", false, Want().Box()},
    // Pager name: the first character after the colon is skipped, CR ends it.
    {"NameWithCrLf", kAdr, "Adresstext: Pager Beta\r\n", false, Want().Name(wxT("Pager Beta"))},
    {"NameWithoutCr", kAdr, "Adresstext:XPager Beta", false, Want().Name(wxT("Pager Beta"))},
    {"NameSingleByteText", kAdr, "Adresstext: Gr\xFC\xDF" "e\r", false,
     Want().Name(wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F" "e"))},
    {"NameEmpty", kAdr, "Adresstext: \r\n", false, Want().Name(wxString())},
    {"NameNoColon", kAdr, "Adresstext", false, Want().Name(wxString())},
    {"NameKeyMissingFails", kAdr, "Name: Pager Beta\r\n", false, Want().Box()},
};

INSTANTIATE_TEST_SUITE_P(Answers, SettingsReadTest, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             return std::string(info.param.id);
                         });

// ---- The handlers ----

enum class Control { Battery, Vibration, Leds, Charging, StayOn, Buzzer, Language };

struct HandlerCase {
    const char* id;
    Control control;
    bool checkedAfter;     // check boxes: the state the click leaves
    bool otherCharging;    // the charging box not clicked
    int item;              // choices: the item chosen
    uint8_t eVibrationBefore;
    uint8_t konfigurationBefore;
    const char* command;
    int eVibrationAfter;
    int konfigurationAfter;
};

void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.id; }

class SettingsTest : public GuiTest {
protected:
    // Leaves the control in the state the case wants after the user's action.
    void Act(const HandlerCase& c)
    {
        auto toggleTo = [this](wxCheckBox* box, bool after) {
            box->SetValue(!after);
            Click(box);
        };
        switch (c.control) {
        case Control::Battery: toggleTo(frame->WxCheckBoxBatteriespannung, c.checkedAfter); break;
        case Control::Vibration: toggleTo(frame->WxCheckBoxVibrationsmotor, c.checkedAfter); break;
        case Control::Leds: toggleTo(frame->WxCheckBoxLEDS, c.checkedAfter); break;
        case Control::Charging:
            frame->WxCheckBoxAnbleiben->SetValue(c.otherCharging);
            toggleTo(frame->WxCheckBoxLadeEmpfang, c.checkedAfter);
            break;
        case Control::StayOn:
            frame->WxCheckBoxLadeEmpfang->SetValue(c.otherCharging);
            toggleTo(frame->WxCheckBoxAnbleiben, c.checkedAfter);
            break;
        case Control::Buzzer: Choose(frame->WxChoiceSummer, c.item); break;
        case Control::Language: Choose(frame->WxChoiceSprache, c.item); break;
        }
    }
};

class SettingsHandlerTest : public SettingsTest,
                            public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(SettingsHandlerTest, SendsItsCommandAtOnce)
{
    const HandlerCase& c = GetParam();
    MakeConnectedFrame();
    g_eVibration = c.eVibrationBefore;
    g_konfiguration = c.konfigurationBefore;
    sim::ClearRecord();

    Act(c);

    EXPECT_EQ(std::vector<std::string>{c.command}, sim::Commands());
    EXPECT_EQ(c.eVibrationAfter, g_eVibration);
    EXPECT_EQ(c.konfigurationAfter, g_konfiguration);
    EXPECT_TRUE(sim::HandleOpen());
}

const HandlerCase kHandlerCases[] = {
    {"VibrationOnAt10", Control::Vibration, true, false, 0, 10, 0, ">Setze E_Vibration:011", 11, 0},
    {"VibrationOffAt11", Control::Vibration, false, false, 0, 11, 0, ">Setze E_Vibration:010", 10, 0},
    {"LedsOnAt1", Control::Leds, true, false, 0, 1, 0, ">Setze E_Vibration:005", 5, 0},
    {"LedsOffKeepsHighBits", Control::Leds, false, false, 0, 0xF5, 0, ">Setze E_Vibration:241", 0xF1, 0},
    {"BuzzerSilentAt7", Control::Buzzer, false, false, kBuzzerSilent, 7, 0, ">Setze E_Vibration:013", 13, 0},
    {"BuzzerOffAt7", Control::Buzzer, false, false, kBuzzerOff, 7, 0, ">Setze E_Vibration:005", 5, 0},
    {"BuzzerLoudAt8", Control::Buzzer, false, false, kBuzzerLoud, 8, 0, ">Setze E_Vibration:002", 2, 0},
    {"BuzzerLoudAt255", Control::Buzzer, false, false, kBuzzerLoud, 0xFF, 0, ">Setze E_Vibration:247", 0xF7, 0},
    {"ChargingOnWithStayOn", Control::Charging, true, true, 0, 0, 0, ">Setze Konfiguration:3", 0, 3},
    {"ChargingOffWithStayOn", Control::Charging, false, true, 0, 0, 3, ">Setze Konfiguration:2", 0, 2},
    // The boxes count, not the byte last sent.
    {"StayOnSendsBothBoxes", Control::StayOn, true, false, 0, 0, 1, ">Setze Konfiguration:2", 0, 2},
    {"StayOffWithCharging", Control::StayOn, false, true, 0, 0, 0, ">Setze Konfiguration:1", 0, 1},
    {"BatteryOn", Control::Battery, true, false, 0, 0, 0, ">Setze Debug:001", 0, 0},
    {"BatteryOff", Control::Battery, false, false, 0, 0, 0, ">Setze Debug:000", 0, 0},
    {"English", Control::Language, false, false, 1, 0, 0, ">Setze englisch\n", 0, 0},
    {"German", Control::Language, false, false, 0, 0, 0, ">Setze deutsch\n", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Commands, SettingsHandlerTest, ::testing::ValuesIn(kHandlerCases),
                         [](const ::testing::TestParamInfo<HandlerCase>& info) {
                             return std::string(info.param.id);
                         });

// The first read gets no answer at start-up: the link is lost, the other
// four reads are not sent, one box, and the keep-alive is started all the
// same (nothing else starts it on this path).
TEST_F(SettingsTest, FirstReadUnansweredAtStartStillStartsKeepAlive)
{
    sim::SetSilentFromCommand(2);
    wxTEST_DIALOG(MakeConnectedFrame(), ExpectBox(kDataTransferError));

    EXPECT_EQ((std::vector<std::string>{">@", ">List Adresstext"}), sim::Commands());
    EXPECT_FALSE(sim::HandleOpen());
    EXPECT_TRUE(frame->tmrPoll->IsRunning());
    EXPECT_TRUE(frame->tmrReconnect->IsRunning());
}

// The same on a reconnect: the read brought no name, so a name typed and
// not stored yet stays in the edit, and the stored one stays too.
TEST_F(SettingsTest, FirstReadUnansweredOnReconnectKeepsATypedName)
{
    MakeConnectedFrame();
    sim::Unplug();
    Tick(frame->tmrPoll);
    sim::Plug();
    g_addressText = wxT("Stored");
    frame->WxEditPagername->ChangeValue(wxT("not stored"));
    sim::ClearRecord();
    sim::SetSilentFromCommand(2);

    wxTEST_DIALOG(Tick(frame->tmrReconnect), ExpectBox(kDataTransferError));

    EXPECT_EQ((std::vector<std::string>{">@", ">List Adresstext"}), sim::Commands());
    EXPECT_EQ(wxString(wxT("not stored")), frame->WxEditPagername->GetValue());
    EXPECT_EQ(wxString(wxT("Stored")), g_addressText);
}

TEST_F(SettingsTest, AllFiveAnsweredShowsNoBox)
{
    sim::Memory& m = sim::GetMemory();
    m.name = "Pager Delta";
    m.debug = 1;
    m.eVibration = 9;
    m.konfiguration = 2;
    m.sprache = 1;
    m.firmware = "Zindelbox Pager V2.3";  // the buzzer follows the pager
    MakeConnectedFrame();

    EXPECT_EQ(kConnectSequence, sim::Commands());
    EXPECT_EQ(wxString(wxT("Pager Delta")), frame->WxEditPagername->GetValue());
    EXPECT_TRUE(frame->WxCheckBoxBatteriespannung->GetValue());
    EXPECT_EQ(9, g_eVibration);
    EXPECT_TRUE(frame->WxCheckBoxVibrationsmotor->GetValue());
    EXPECT_FALSE(frame->WxCheckBoxLEDS->GetValue());
    EXPECT_EQ(kBuzzerSilent, frame->WxChoiceSummer->GetSelection());
    EXPECT_FALSE(frame->WxCheckBoxLadeEmpfang->GetValue());
    EXPECT_TRUE(frame->WxCheckBoxAnbleiben->GetValue());
    EXPECT_EQ(1, frame->WxChoiceSprache->GetSelection());
    EXPECT_EQ(0, g_konfiguration);
    EXPECT_TRUE(frame->tmrPoll->IsRunning());
    // Only appended: the line follows the answer it came from.
    const std::string lines = AsLogged(DeliveredWith("E_Vibration")) + "\nv:009\n" +
                              AsLogged(DeliveredWith("Konfiguration")) + "\n";
    EXPECT_NE(std::string::npos, RxLog().find(lines)) << RxLog();
}

// The line feed travels in the report, right before the NUL.
TEST_F(SettingsTest, EnglishReportEndsWithLineFeed)
{
    MakeConnectedFrame();
    sim::ClearRecord();
    Choose(frame->WxChoiceSprache, 1);

    const std::vector<std::vector<uint8_t>>& reports = sim::WrittenReports();
    ASSERT_FALSE(reports.empty());
    const std::vector<uint8_t>& report = reports.back();
    ASSERT_EQ(65u, report.size());
    const std::string text(report.begin() + 1, report.begin() + 17);
    EXPECT_EQ(0, report[0]);
    EXPECT_EQ(">Setze englisch\n", text);
    EXPECT_EQ(16u, text.size());
    EXPECT_EQ(0, report[17]);
}

struct KeyCase {
    const char* id;
    Control control;
    const char* prefix;
    const char* answer;
    bool box;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.id; }

class SettingsKeyWordTest : public SettingsTest, public ::testing::WithParamInterface<KeyCase> {};

// A missing key word brings the box; the link stays open and the control
// and the byte keep the user's new state.
TEST_P(SettingsKeyWordTest, AnswerMustHoldTheKeyWord)
{
    const KeyCase& k = GetParam();
    MakeConnectedFrame();
    g_eVibration = 0;
    g_konfiguration = 0;
    sim::SetReplacement(k.prefix, k.answer);
    HandlerCase act{k.id, k.control, true, true, 1, 0, 0, "", 0, 0};
    if (k.box) {
        wxTEST_DIALOG(Act(act), ExpectBox(kDataTransferError));
    } else {
        Act(act);
    }

    EXPECT_TRUE(sim::HandleOpen());
    switch (k.control) {
    case Control::Charging:
        EXPECT_TRUE(frame->WxCheckBoxLadeEmpfang->GetValue());
        EXPECT_EQ(3, g_konfiguration);
        break;
    case Control::Vibration:
        EXPECT_TRUE(frame->WxCheckBoxVibrationsmotor->GetValue());
        EXPECT_EQ(1, g_eVibration);
        break;
    case Control::Language: EXPECT_EQ(1, frame->WxChoiceSprache->GetSelection()); break;
    default: break;
    }
}

const KeyCase kKeyCases[] = {
    {"KonfTakenOverWithoutKeyWord", Control::Charging, ">Setze Konfiguration",
     "Setze uebernommen", true},
    {"KonfKeyWordWithoutTakenOver", Control::Charging, ">Setze Konfiguration",
     "Konfiguration:3", false},
    {"VibrationNotTakenOver", Control::Vibration, ">Setze E_Vibration", "Setze E_Vibration", true},
    {"BatteryNotTakenOver", Control::Battery, ">Setze Debug", "Setze Debug:001", true},
    {"LanguageNotTakenOver", Control::Language, ">Setze englisch", "Setze Sprache", true},
};

INSTANTIATE_TEST_SUITE_P(Answers, SettingsKeyWordTest, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.id);
                         });

// No answer to a buzzer change: the box first, then the command in the RX
// log; the choice and the byte keep the new state.
TEST_F(SettingsTest, BuzzerWithoutAnswerLogsCommandAfterTheBox)
{
    MakeConnectedFrame();
    g_eVibration = 7;
    sim::SetReplacement(">Setze E_Vibration", "");
    std::string rxAtBox;
    wxTEST_DIALOG(Choose(frame->WxChoiceSummer, kBuzzerSilent),
                  ExpectBox(kDataTransferError).WhileShown([&] { rxAtBox = RxLog(); }));

    const std::string line = ">Setze E_Vibration:013\n";
    EXPECT_EQ(std::string::npos, rxAtBox.find(">Setze E_Vibration")) << rxAtBox;
    const std::string rx = RxLog();
    ASSERT_GE(rx.size(), line.size());
    EXPECT_EQ(line, rx.substr(rx.size() - line.size()));
    EXPECT_EQ(13, g_eVibration);
    EXPECT_EQ(kBuzzerSilent, frame->WxChoiceSummer->GetSelection());
    EXPECT_FALSE(sim::HandleOpen());
}

// With no pager open the exchange fails at once: nothing is written, the box
// says so and the buzzer handler still logs what it built.
TEST_F(SettingsTest, BuzzerWithNoPagerOpenFailsAtOnce)
{
    MakeConnectedFrame();
    sim::Unplug();
    Tick(frame->tmrPoll);  // the keep-alive finds the loss; the choice stays usable
    ASSERT_FALSE(sim::HandleOpen());
    g_eVibration = 0;
    const size_t written = sim::WrittenReports().size();

    wxTEST_DIALOG(Choose(frame->WxChoiceSummer, kBuzzerLoud), ExpectBox(kDataTransferError));

    EXPECT_EQ(written, sim::WrittenReports().size());
    EXPECT_EQ(2, g_eVibration);
    const std::string rx = RxLog();
    const std::string line = ">Setze E_Vibration:002\n";
    ASSERT_GE(rx.size(), line.size());
    EXPECT_EQ(line, rx.substr(rx.size() - line.size()));
}

// A reconnect inside the buzzer's error box sends other commands; the log
// line must still be the buzzer's own command.
TEST_F(SettingsTest, BuzzerLogsItsOwnCommandAfterAReconnectInTheBox)
{
    MakeConnectedFrame();
    g_eVibration = 0;
    sim::SetReplacement(">Setze E_Vibration", "Fehler");
    wxTEST_DIALOG(Choose(frame->WxChoiceSummer, kBuzzerSilent),
                  ExpectBox(kDataTransferError).WhileShown([&] {
                      sim::Unplug();
                      Tick(frame->tmrPoll);
                      sim::Plug();
                      Tick(frame->tmrReconnect);
                  }));

    const std::string rx = RxLog();
    const std::string line = ">Setze E_Vibration:008\n";
    ASSERT_GE(rx.size(), line.size());
    EXPECT_EQ(line, rx.substr(rx.size() - line.size()));
}

// ---- Closing the window while a box of this code is up ----

// The user closes the window inside the error box of a settings handler:
// the handler ends on the hidden window, which goes away afterwards.
TEST_F(SettingsTest, CloseInsideHandlerBoxDestroysWindowAfterwards)
{
    MakeConnectedFrame();
    sim::SetReplacement(">Setze E_Vibration", "Fehler");
    wxWeakRef<KalvorinFrm> alive(frame);
    wxTEST_DIALOG(Choose(frame->WxChoiceSummer, kBuzzerSilent),
                  ExpectBox(kDataTransferError).WhileShown([&] { frame->Close(); }));

    ExpectClosedThenDestroyed(alive);
}

// The close comes in the error box of the settings read after a reconnect:
// nothing is restarted and the window goes once the read has ended.
TEST_F(SettingsTest, CloseInsideReadSettingsBoxStartsNothing)
{
    MakeConnectedFrame();
    sim::Unplug();
    Tick(frame->tmrPoll);
    sim::Plug();
    sim::SetReplacement(">List Sprache", "Language:1");
    wxWeakRef<KalvorinFrm> alive(frame);
    size_t writtenAtClose = 0;
    wxTEST_DIALOG(Tick(frame->tmrReconnect), ExpectBox(kDataTransferError).WhileShown([&] {
                      frame->Close();
                      writtenAtClose = sim::WrittenReports().size();
                  }));

    ASSERT_TRUE(alive);
    EXPECT_EQ(writtenAtClose, sim::WrittenReports().size());
    ExpectClosedThenDestroyed(alive);
}

}  // namespace

// Every fault at every exchange of both transfers: for exchange k of
// "Pager -> PC" and of "PC -> Pager" the simulated pager vanishes, falls
// silent or answers without the key words. Whatever happens, the run ends
// with the boxes, the table, the settings and the pager memory that this
// failure leaves, the controls on, the keep-alive running, and a pager that
// comes back is connected again.
#include "tests/support/GuiTest.h"

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "data/Cp1252.h"
#include "data/State.h"

namespace {

enum class Transfer { kRead, kWrite };

enum class Fault {
    kVanished,          // gone before exchange k: its keep-alive write fails
    kCommandWriteFails, // the write of command k fails
    kUnplugged,         // unplugged right after command k was written
    kSilent,            // command k and all after it get no answer
    kRefused,           // command k is answered without its key words
};

struct WalkCase {
    Transfer transfer;
    int k;  // 1..133, counted from the run's first command
    Fault fault;
};

constexpr int kExchanges = 133;
constexpr int kSlotExchanges = 128;

const char* FaultName(Fault fault)
{
    switch (fault) {
    case Fault::kVanished: return "Vanished";
    case Fault::kCommandWriteFails: return "CommandWriteFails";
    case Fault::kUnplugged: return "Unplugged";
    case Fault::kSilent: return "Silent";
    case Fault::kRefused: return "Refused";
    }
    return "";
}

bool LosesLink(Fault fault) { return fault != Fault::kRefused; }

// The failed command took effect in the pager only when the pager took it
// and then went away before answering.
bool FailedCommandApplied(Fault fault) { return fault == Fault::kUnplugged; }

// Commands written to the pager by a run that fails at k (before the run's
// own further steps).
bool CommandKWritten(Fault fault)
{
    return fault == Fault::kUnplugged || fault == Fault::kSilent || fault == Fault::kRefused;
}

void PrintTo(const WalkCase& c, std::ostream* out)
{
    *out << (c.transfer == Transfer::kRead ? "Pager -> PC" : "PC -> Pager") << ", exchange " << c.k << ", "
         << FaultName(c.fault);
}

std::vector<WalkCase> AllCases()
{
    // The costly faults (each waits out the 2.5 s answer time) and the
    // command write failure at the first slot, a middle slot's two commands
    // and every settings step.
    const int sparse[] = {1, 65, 66, 129, 130, 131, 132, 133};
    std::vector<WalkCase> cases;
    for (Transfer transfer : {Transfer::kRead, Transfer::kWrite}) {
        for (int k = 1; k <= kExchanges; ++k) {
            cases.push_back({transfer, k, Fault::kVanished});
            cases.push_back({transfer, k, Fault::kRefused});
        }
        for (int k : sparse)
            for (Fault fault : {Fault::kCommandWriteFails, Fault::kUnplugged, Fault::kSilent})
                cases.push_back({transfer, k, fault});
    }
    return cases;
}

void FillAddress(uint8_t address[16], int seed)
{
    for (int i = 0; i < 16; ++i) address[i] = static_cast<uint8_t>(seed + 1 + i * 0x11);
}

std::string Hex(const uint8_t address[16])
{
    char digits[33];
    for (int i = 0; i < 16; ++i) std::snprintf(digits + 2 * i, 3, "%02X", address[i]);
    return std::string(digits, 32);
}

// The two contents every slot can hold: the one the run should bring and
// the one it finds.
std::string NewText(unsigned slot) { return "New " + std::to_string(slot); }
std::string OldText(unsigned slot) { return "Old " + std::to_string(slot); }
int NewSeed(unsigned slot) { return static_cast<int>(slot); }
int OldSeed(unsigned slot) { return static_cast<int>(slot) + 100; }
uint8_t NewType(unsigned slot) { return static_cast<uint8_t>('A' + slot % 26); }
constexpr uint8_t kOldType = 'o';
constexpr char kOldName[] = "Old name";

void FillRecord(TransmitterRecord& record, const std::string& text, int seed, uint8_t type)
{
    SetSlotText(record, text.data(), text.size());
    FillAddress(record.address, seed);
    record.type = type;
}

void FillSlot(sim::Slot& slot, const std::string& text, int seed, uint8_t type)
{
    slot.text = text;
    FillAddress(slot.address, seed);
    slot.type = type;
}

// The answer to command k that lacks (some of) its key words.
std::string RefusedAnswer(Transfer transfer, int k)
{
    if (k <= kSlotExchanges) {
        const unsigned slot = static_cast<unsigned>((k - 1) / 2);
        const std::string pos = "Pos:" + std::to_string(slot);
        const bool text = k % 2 == 1;
        if (transfer == Transfer::kRead) {
            if (text) return pos + " Text:Bad\x03";  // no "Ende"
            uint8_t address[16];
            FillAddress(address, 7);
            return pos + " \x03" + Hex(address) + "X";  // no "Ende"
        }
        return text ? pos + " Text" : "Adresse uebernommen";  // no "uebernommen" / no "Pos"
    }
    if (transfer == Transfer::kRead) {
        static const char* const answers[] = {"Setze uebernommen:3", "Name: Other\r\n", "Debu:1",
                                              "Vibration:005", "Language:1"};
        return answers[k - kSlotExchanges - 1];
    }
    static const char* const answers[] = {"Setze uebernommen", "Setze E_Vibration", "Setze uebernommen",
                                          "Setze Name uebernommen", "Setze Sprache"};
    return answers[k - kSlotExchanges - 1];
}

class FaultWalkTest : public GuiTest, public ::testing::WithParamInterface<WalkCase> {
protected:
    // The command texts of a complete run, in order.
    std::vector<std::string> FullRun() const
    {
        std::vector<std::string> commands;
        const bool read = GetParam().transfer == Transfer::kRead;
        for (unsigned slot = 0; slot < kSlotCount; ++slot) {
            if (read) {
                commands.push_back(">LeseT:" + std::to_string(slot));
                commands.push_back(">LeseA:" + std::to_string(slot));
            } else {
                uint8_t address[16];
                FillAddress(address, NewSeed(slot));
                commands.push_back(">SetzeT:" + std::to_string(slot) + " \x02" + NewText(slot) + "\x03 Ende");
                commands.push_back(">SetzeA:" + std::to_string(slot) + " \x03" + Hex(address) +
                                   static_cast<char>(NewType(slot)) + " Ende");
            }
        }
        if (read) {
            for (const char* c : {">List Konfiguration", ">List Adresstext", ">List Debug", ">List E_Vibration",
                                  ">List Sprache"})
                commands.push_back(c);
        } else {
            for (const char* c : {">Setze Debug:001", ">Setze E_Vibration:007", ">Setze Konfiguration:3",
                                  ">Setze Adresstext:Tool name", ">Setze englisch\n"})
                commands.push_back(c);
        }
        return commands;
    }

    // The prefix that picks command k alone out of the run.
    std::string PrefixOf(int k) const
    {
        const std::string command = FullRun()[static_cast<size_t>(k - 1)];
        if (k > kSlotExchanges || GetParam().transfer == Transfer::kRead) return command;
        // ">SetzeT:5 " with its blank, so ">SetzeT:50 " is not taken too.
        return command.substr(0, command.find(' ') + 1);
    }

    void SetUpRead()
    {
        sim::Memory& pager = sim::GetMemory();
        for (unsigned slot = 0; slot < kSlotCount; ++slot)
            FillSlot(pager.slots[slot], NewText(slot), NewSeed(slot), NewType(slot));
        pager.firmware = "Zindelbox Pager V2.3";  // the buzzer choice follows the pager
        pager.name = "Pager A";
        pager.debug = 1;
        pager.eVibration = 5;
        pager.konfiguration = 3;
        pager.sprache = 1;
        MakeConnectedFrame();
        ASSERT_NE(nullptr, g_dev);
        ASSERT_GT(g_firmwareVersion, 19);

        // What the window holds before the read: all of it differs.
        for (unsigned slot = 0; slot < kSlotCount; ++slot)
            FillRecord(g_transmitters[slot], OldText(slot), OldSeed(slot), kOldType);
        g_addressText = wxT("Before");
        frame->RefreshTransmitterPage();
        frame->ShowPagerName();
        frame->WxCheckBoxLadeEmpfang->SetValue(false);
        frame->WxCheckBoxAnbleiben->SetValue(false);
        frame->WxCheckBoxBatteriespannung->SetValue(false);
        g_eVibration = 0x0A;
        frame->WxChoiceSummer->SetSelection(0);
        frame->WxCheckBoxVibrationsmotor->SetValue(false);
        frame->WxCheckBoxLEDS->SetValue(false);
        frame->WxChoiceSprache->SetSelection(0);
    }

    void SetUpWrite()
    {
        sim::Memory& pager = sim::GetMemory();
        for (unsigned slot = 0; slot < kSlotCount; ++slot)
            FillSlot(pager.slots[slot], OldText(slot), OldSeed(slot), kOldType);
        pager.firmware = "Zindelbox Pager V2.3";  // the buzzer choice is sent
        pager.name = kOldName;
        MakeConnectedFrame();
        ASSERT_NE(nullptr, g_dev);
        ASSERT_GT(g_firmwareVersion, 19);

        for (unsigned slot = 0; slot < kSlotCount; ++slot)
            FillRecord(g_transmitters[slot], NewText(slot), NewSeed(slot), NewType(slot));
        g_addressText = wxT("Tool name");
        g_dataEntered = 1;
        frame->RefreshTransmitterPage();
        frame->ShowPagerName();
        frame->WxCheckBoxBatteriespannung->SetValue(true);
        g_eVibration = 0;
        frame->WxChoiceSummer->SetSelection(0);
        frame->WxCheckBoxVibrationsmotor->SetValue(true);
        frame->WxCheckBoxLEDS->SetValue(true);
        frame->WxCheckBoxLadeEmpfang->SetValue(true);
        frame->WxCheckBoxAnbleiben->SetValue(true);
        frame->WxChoiceSprache->SetSelection(1);
    }

    // Arms the fault for exchange k; counts start with the run.
    void ArmFault()
    {
        const WalkCase& c = GetParam();
        sim::ClearRecord();
        // Reopening would run the connect sequence inside the run; the pager
        // that comes back is the test's last step.
        sim::SetOpenFails(true);
        switch (c.fault) {
        case Fault::kVanished: sim::SetWriteFailFromWrite(2 * c.k - 1); break;
        case Fault::kCommandWriteFails: sim::SetWriteFailFromWrite(2 * c.k); break;
        case Fault::kSilent: sim::SetSilentFromCommand(c.k); break;
        case Fault::kUnplugged:
            // The simulated pager calls a copy of the hook: count outside it.
            sim::SetOnCommand([this](const std::string&) {
                if (++m_commandsSeen == GetParam().k) sim::Unplug();
            });
            break;
        case Fault::kRefused:
            // A refused read stops the run at its slot, so ">LeseT:1" never
            // meets the answers of ">LeseT:10" and on.
            sim::SetReplacement(PrefixOf(c.k), RefusedAnswer(c.transfer, c.k), false);
            break;
        }
    }

    std::vector<wxString> ExpectedBoxes() const
    {
        const WalkCase& c = GetParam();
        const wxString first = c.fault == Fault::kVanished ? kLongLossNotice : kDataTransferError;
        if (c.transfer == Transfer::kRead) return {first};
        // A lost Konfiguration step reports at once; the pager name then
        // fails at once and the run reports again.
        if (c.k == 131 && LosesLink(c.fault)) return {first, kDataTransferError};
        return {first};
    }

    // How many of the full run's commands reach the pager.
    size_t ExpectedCommandCount() const
    {
        const WalkCase& c = GetParam();
        const size_t k = static_cast<size_t>(c.k);
        if (LosesLink(c.fault)) return CommandKWritten(c.fault) ? k : k - 1;
        if (c.transfer == Transfer::kRead) return k;  // every refused read ends the run
        if (k <= kSlotExchanges) return k % 2 == 1 ? k + 1 : k;
        if (k == 131 || k == 133) return kExchanges;  // the run goes on
        return k;
    }

    void Run()
    {
        const std::vector<wxString> boxes = ExpectedBoxes();
        wxWindow* button =
            GetParam().transfer == Transfer::kRead ? frame->WxButtonPagerPc : frame->WxButtonPcPager;
        if (boxes.empty()) {
            Click(button);
        } else if (boxes.size() == 1) {
            wxTEST_DIALOG(Click(button), ExpectBox(boxes[0]));
        } else {
            wxTEST_DIALOG(Click(button), ExpectBox(boxes[0]), ExpectBox(boxes[1]));
        }
    }

    int m_commandsSeen = 0;

    // Whether settings step `step` (129..133) of the run took effect.
    bool StepTookEffect(int step) const
    {
        const WalkCase& c = GetParam();
        if (step < c.k) return true;
        if (step == c.k)  // a read without its answer changes nothing
            return c.transfer == Transfer::kWrite && FailedCommandApplied(c.fault);
        if (c.fault == Fault::kRefused)  // a refused Konfiguration lets name and language go on
            return c.transfer == Transfer::kWrite && c.k == 131;
        return false;
    }

    void CheckTableAfterRead() const
    {
        const WalkCase& c = GetParam();
        const unsigned failedSlot =
            c.k <= kSlotExchanges ? static_cast<unsigned>((c.k - 1) / 2) : kSlotCount;
        for (unsigned slot = 0; slot < kSlotCount; ++slot) {
            const TransmitterRecord& record = g_transmitters[slot];
            bool newText = slot < failedSlot;
            const bool newAddress = slot < failedSlot;
            if (slot == failedSlot) newText = c.k % 2 == 0;  // the text was read before the address failed
            EXPECT_STREQ((newText ? NewText(slot) : OldText(slot)).c_str(), record.text) << "slot " << slot;
            uint8_t address[16];
            FillAddress(address, newAddress ? NewSeed(slot) : OldSeed(slot));
            EXPECT_EQ(0, std::memcmp(address, record.address, 16)) << "slot " << slot;
            EXPECT_EQ(newAddress ? NewType(slot) : kOldType, record.type) << "slot " << slot;
        }
    }

    void CheckSettingsAfterRead() const
    {
        const bool konf = StepTookEffect(129);
        EXPECT_EQ(konf, frame->WxCheckBoxLadeEmpfang->GetValue());
        EXPECT_EQ(konf, frame->WxCheckBoxAnbleiben->GetValue());
        EXPECT_EQ(StepTookEffect(130) ? wxT("Pager A") : wxT("Before"), g_addressText);
        EXPECT_EQ(g_addressText, frame->WxEditPagername->GetValue());
        EXPECT_EQ(StepTookEffect(131), frame->WxCheckBoxBatteriespannung->GetValue());
        const bool eVibration = StepTookEffect(132);
        EXPECT_EQ(eVibration ? 5 : 0x0A, g_eVibration);
        EXPECT_EQ(eVibration, frame->WxCheckBoxVibrationsmotor->GetValue());
        EXPECT_EQ(eVibration, frame->WxCheckBoxLEDS->GetValue());
        EXPECT_EQ(eVibration ? 2 : 0, frame->WxChoiceSummer->GetSelection());
        EXPECT_EQ(StepTookEffect(133) ? 1 : 0, frame->WxChoiceSprache->GetSelection());
    }

    void CheckPagerAfterWrite() const
    {
        const WalkCase& c = GetParam();
        const sim::Memory& pager = sim::GetMemory();
        for (unsigned slot = 0; slot < kSlotCount; ++slot) {
            const int textK = static_cast<int>(2 * slot + 1);
            const int addressK = textK + 1;
            // A command took effect when it came before k, or was k itself
            // and the pager took it; a refused text does not stop its address.
            auto tookEffect = [&](int k) {
                if (k < c.k) return true;
                if (k == c.k) return LosesLink(c.fault) ? FailedCommandApplied(c.fault) : false;
                return c.fault == Fault::kRefused && k == c.k + 1 && c.k % 2 == 1 && c.k <= kSlotExchanges;
            };
            const bool newText = tookEffect(textK);
            const bool newAddress = tookEffect(addressK);
            EXPECT_EQ(newText ? NewText(slot) : OldText(slot), pager.slots[slot].text) << "slot " << slot;
            uint8_t address[16];
            FillAddress(address, newAddress ? NewSeed(slot) : OldSeed(slot));
            EXPECT_EQ(0, std::memcmp(address, pager.slots[slot].address, 16)) << "slot " << slot;
            EXPECT_EQ(newAddress ? NewType(slot) : kOldType, pager.slots[slot].type) << "slot " << slot;
        }
        EXPECT_EQ(StepTookEffect(129) ? 1 : 0, pager.debug);
        EXPECT_EQ(StepTookEffect(130) ? 7 : 0, pager.eVibration);
        EXPECT_EQ(StepTookEffect(131) ? 3 : 0, pager.konfiguration);
        EXPECT_EQ(StepTookEffect(132) ? "Tool name" : kOldName, pager.name);
        EXPECT_EQ(StepTookEffect(133) ? 1 : 0, pager.sprache);
    }
};

TEST_P(FaultWalkTest, RunEndsInTheStateThisFailureLeaves)
{
    const WalkCase& c = GetParam();
    if (c.transfer == Transfer::kRead)
        SetUpRead();
    else
        SetUpWrite();
    if (HasFatalFailure()) return;
    const std::vector<std::string> full = FullRun();
    ArmFault();

    Run();

    std::vector<std::string> expected(full.begin(),
                                      full.begin() + static_cast<long>(ExpectedCommandCount()));
    EXPECT_EQ(expected, sim::Commands());
    if (c.transfer == Transfer::kRead) {
        CheckTableAfterRead();
        CheckSettingsAfterRead();
    } else {
        CheckPagerAfterWrite();
    }

    // The run's end, on every path.
    EXPECT_EQ(0, frame->WxGaugeDaten->GetValue());
    for (wxWindow* control : {static_cast<wxWindow*>(frame->WxButtonPagerPc),
                              static_cast<wxWindow*>(frame->WxButtonPcPager),
                              static_cast<wxWindow*>(frame->WxButtonOeffnen),
                              static_cast<wxWindow*>(frame->WxEditT[0])})
        EXPECT_TRUE(control->IsEnabled()) << control->GetName();
    EXPECT_TRUE(frame->WxChoiceSummer->IsShown());
    EXPECT_TRUE(frame->tmrPoll->IsRunning());

    // The pager comes back.
    sim::SetOnCommand(nullptr);
    sim::SetWriteFailFromWrite(0);
    sim::SetSilentFromCommand(0);
    sim::ClearReplacements();
    sim::SetOpenFails(false);
    sim::Plug();
    if (LosesLink(c.fault)) {
        EXPECT_EQ(nullptr, g_dev);
        EXPECT_FALSE(sim::HandleOpen());
        EXPECT_EQ(wxT("not connected"), frame->WxRadioButtonVerbindung->GetLabel());
        ASSERT_TRUE(frame->tmrReconnect->IsRunning());
        Tick(frame->tmrReconnect);
    }
    EXPECT_NE(nullptr, g_dev);
    EXPECT_FALSE(frame->tmrReconnect->IsRunning());
    EXPECT_EQ(wxT("Connection established"), frame->WxRadioButtonVerbindung->GetLabel());
}

INSTANTIATE_TEST_SUITE_P(Walk, FaultWalkTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             char name[64];
                             std::snprintf(name, sizeof name, "%s_%03d_%s",
                                           info.param.transfer == Transfer::kRead ? "PagerToPc" : "PcToPager",
                                           info.param.k, FaultName(info.param.fault));
                             return std::string(name);
                         });

}  // namespace

// kalvorin-sim: the real window against the simulated pager, for trying the
// tool by hand without a device. Test-only; the product never links this.
//
// The pager starts plugged in with a few named transmitters, a name and
// settings that differ from the defaults. A Learn click is answered three
// seconds later by a learn report of a new transmitter.
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/KalvorinFrmApp.h"
#include "tests/sim/SimPager.h"

namespace {

constexpr int kLearnReportDelayMs = 3000;

struct Preset {
    unsigned slot;
    const char* text;  // Windows-1252 bytes
    uint8_t address[16];
    uint8_t type;
};

const Preset kPresets[] = {
    {0, "Haustuer", {0x3A, 0x91, 0x0C, 0x5E, 0x72, 0x14, 0xB8, 0x06, 0xD3, 0x4F, 0x27, 0x88, 0x1B, 0xE0, 0x65, 0xC9}, '1'},
    {1, "Garage", {0x7F, 0x02, 0xA4, 0x3C, 0x59, 0xE1, 0x0D, 0x96, 0x48, 0xB2, 0x6A, 0x13, 0xCF, 0x80, 0x2E, 0x57}, '2'},
    {2, "Tor Nord", {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x01}, 'A'},
    {17, "K\xFC" "che", {0xC4, 0x5B, 0x92, 0x0F, 0x38, 0xD7, 0x61, 0xAE, 0x05, 0x7C, 0xE9, 0x24, 0xB6, 0x43, 0x8D, 0x1A}, 'B'},
};

void PresetPager()
{
    sim::Reset();
    sim::Memory& memory = sim::GetMemory();
    memory.name = "  Werkstatt  ";
    memory.debug = 1;
    memory.eVibration = 13;    // vibration, LEDs, buzzer silent
    memory.konfiguration = 1;  // receive while charging
    memory.sprache = 1;        // English
    for (const Preset& preset : kPresets) {
        sim::Slot& slot = memory.slots[preset.slot];
        slot.text = preset.text;
        std::memcpy(slot.address, preset.address, sizeof slot.address);
        slot.type = preset.type;
    }
    sim::SetLatencyMs(1);
    sim::Plug();
}

class DemoApp : public KalvorinFrmApp {
public:
    bool OnInit() override
    {
        PresetPager();
        m_learnTimer.Bind(wxEVT_TIMER, &DemoApp::OnLearnReportDue, this);
        sim::SetOnCommand([this](const std::string& command) {
            if (command == ">Setze Lernmodus:1") m_learnTimer.StartOnce(kLearnReportDelayMs);
        });
        std::fprintf(stderr,
                     "kalvorin-sim: simulated pager plugged in; a Learn click gets a new "
                     "transmitter after %d s\n",
                     kLearnReportDelayMs / 1000);
        return KalvorinFrmApp::OnInit();
    }

    int OnExit() override
    {
        m_learnTimer.Stop();
        sim::SetOnCommand(nullptr);
        return KalvorinFrmApp::OnExit();
    }

private:
    void OnLearnReportDue(wxTimerEvent&)
    {
        if (!sim::GetMemory().learnMode) return;
        // A new transmitter each time, so every learn stores something.
        ++m_learned;
        uint8_t address[16] = {0x5A, 0xA5, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
                               0x66, 0x77, 0x88, 0x99, 0xAB, 0xCD, 0xEF, 0x00};
        address[15] = static_cast<uint8_t>(m_learned);
        sim::QueueReport(sim::LearnReport(address, '1'));
    }

    wxTimer m_learnTimer;
    unsigned m_learned = 0;
};

}  // namespace

wxIMPLEMENT_APP(DemoApp);

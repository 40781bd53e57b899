// "PC -> Pager": writes the whole table and every setting into the pager.
#include <algorithm>
#include <cstdio>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "data/Cp1252.h"
#include "data/SettingsBits.h"
#include "data/State.h"
#include "link/Protocol.h"
#include "ui/KalvorinFrm.h"

namespace {

// SendCommand's answer holds every one of the key words.
bool AnswerHas(const char* key1, const char* key2 = nullptr)
{
    return proto::Contains(g_answer, key1) && (!key2 || proto::Contains(g_answer, key2));
}

// The gauge asserts on a value beyond its range.
void SetGauge(wxGauge* gauge, int value)
{
    gauge->SetValue(std::max(0, std::min(value, gauge->GetRange())));
}

// The buzzer item that the pager's bits follow: anything but "silent" or
// "off" (no selection included) counts as "loud".
int BuzzerItemToSend(int selection)
{
    if (selection == kBuzzerSilent || selection == kBuzzerOff) return selection;
    return kBuzzerLoud;
}

}  // namespace

void (*g_pauseBeforeLanguage)() = [] { wxSleep(1); };

void KalvorinFrm::OnPcToPagerClick(wxCommandEvent&)
{
    // A click that comes in another run's yield or box starts nothing.
    if (ExclusiveRunActive()) return;
    RunScope scope(*this);
    const ExclusiveRun run(*this);
    FocusKeeper focus(*this);
    tmrPoll->Stop();

    if (g_dataEntered == 0) {
        // Deliberately without a parent and untranslated. Only Yes writes:
        // Escape and the close box decline as No does.
        wxMessageDialog question(nullptr,
                                 wxT("No data has been entered yet. Are you sure you want to "
                                     "overwrite the pager's memory?"),
                                 wxT("Notice"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
        if (question.ShowModal() != wxID_YES) {
            StartPollTimer();
            return;
        }
    }

    EnableControls(false);
    StoreEditsToTable();

    int progress = 0;
    bool failed = false;
    // Set once a step has shown the link-error box: the run then never
    // ends with the success box.
    bool errorShown = false;

    const unsigned slots = SlotsInUse();
    for (unsigned slot = 0; slot < slots && !failed; ++slot) {
        wxYield();
        if (progress < static_cast<int>(g_slotCount)) SetGauge(WxGaugeDaten, ++progress);

        const TransmitterRecord& record = g_transmitters[slot];
        // The address goes out even when the text was refused, with no yield
        // in between.
        proto::SlotTextCommand(g_command, sizeof g_command, slot, record.text);
        if (!SendCommand(g_command) || !AnswerHas(proto::kTakenOver, proto::kKeyPos))
            failed = true;
        proto::SlotAddressCommand(g_command, sizeof g_command, slot, record.address, record.type);
        if (!SendCommand(g_command) || !AnswerHas(proto::kTakenOver, proto::kKeyPos))
            failed = true;
    }

    wxYield();
    if (!failed) {
        SetCommand(WxCheckBoxBatteriespannung->GetValue() ? proto::kSetDebugOn : proto::kSetDebugOff);
        if (SendCommand(g_command)) {
            SetGauge(WxGaugeDaten, ++progress);
            if (!AnswerHas(proto::kTakenOver, proto::kKeyDebug)) failed = true;
        } else {
            failed = true;
        }
    }

    wxYield();
    if (!failed) {
        uint8_t byte = g_eVibration;
        if (g_firmwareVersion > 19)
            byte = WithBuzzerItem(byte, BuzzerItemToSend(WxChoiceSummer->GetSelection()));
        byte = WithBit(byte, kBitVibration, WxCheckBoxVibrationsmotor->GetValue());
        byte = WithBit(byte, kBitLeds, WxCheckBoxLEDS->GetValue());
        g_eVibration = byte;
        proto::EVibrationCommand(g_command, sizeof g_command, g_eVibration);
        if (SendCommand(g_command)) {
            SetGauge(WxGaugeDaten, ++progress);
            if (!AnswerHas(proto::kTakenOver, proto::kKeyEVibration)) failed = true;
        } else {
            failed = true;
        }
    }

    wxYield();
    if (!failed) {
        uint8_t byte = g_konfiguration;
        byte = WithBit(byte, kBitReceiveWhileCharging, WxCheckBoxLadeEmpfang->GetValue());
        byte = WithBit(byte, kBitStayOnAfterCharging, WxCheckBoxAnbleiben->GetValue());
        g_konfiguration = byte;
        proto::KonfigurationCommand(g_command, sizeof g_command, g_konfiguration);
        const int sent = SendCommand(g_command);
        if (sent) SetGauge(WxGaugeDaten, ++progress);
        // This step reports its own failure and the run goes on.
        if (!sent || !AnswerHas(proto::kKeyKonfiguration)) {
            ShowLinkError();
            errorShown = true;
        }
    }

    SetGauge(WxGaugeDaten, progress + 1);

    wxYield();
    if (!failed) {
        // A name from a file or a pager's answer may be longer than one
        // report holds; the command carries its first 45 bytes.
        proto::PagerNameCommand(g_command, sizeof g_command, ToCp1252(g_addressText));
        if (SendCommand(g_command)) {
            SetGauge(WxGaugeDaten, progress + 2);
            if (!AnswerHas(proto::kTakenOver, proto::kKeySetzeAdresstext)) failed = true;
        } else {
            failed = true;
        }
    }

    // The pager needs a moment before it takes the language. Once the window
    // is closing nothing more is sent, so there is nothing to wait for.
    if (!IsClosing()) g_pauseBeforeLanguage();

    wxYield();
    if (!failed) {
        SetCommand(WxChoiceSprache->GetSelection() != 0 ? proto::kSetEnglish : proto::kSetGerman);
        if (!SendCommand(g_command) || !AnswerHas(proto::kTakenOver)) {
            ShowLinkError();
            errorShown = true;
        }
    }

    if (failed)
        ShowLinkError();
    else if (!errorShown)
        ShowMessageBox(wxT("Data transfer successful."), wxT("Success"));

    wxYield();
    WxGaugeDaten->SetValue(0);
    EnableControls(true);
    focus.Return();
    StartPollTimer();
}
